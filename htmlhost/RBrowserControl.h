// The browser control: a web view that asks its site before it shows a
// context menu, and zooms its pages with Ctrl+plus, Ctrl+minus and Ctrl+0.
#pragma once

#include "htmlhost/ROleControlSite.h"

#include <QWebEngineView>

class RBrowserControl : public QWebEngineView {
    Q_OBJECT
public:
    RBrowserControl(ROleControlSite* site, QWidget* parent);

    // The browsers' zoom levels, one step per key press.
    static constexpr double ZOOM_STEPS[] = {0.25, 0.33, 0.5,  0.67, 0.75, 0.8, 0.9, 1.0, 1.1,
                                            1.25, 1.5,  1.75, 2.0,  2.5,  3.0, 4.0, 5.0};
    void ZoomIn();
    void ZoomOut();
    void ResetZoom();

signals:
    // After each right-click that reached the browser; shown tells whether
    // the browser's menu was opened.
    void contextMenuAsked(bool shown);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    ROleControlSite* m_pSite;
};
