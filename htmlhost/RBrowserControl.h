// The browser control: a web view that asks its site before it shows a
// context menu.
#pragma once

#include "htmlhost/ROleControlSite.h"

#include <QWebEngineView>

class RBrowserControl : public QWebEngineView {
    Q_OBJECT
public:
    RBrowserControl(ROleControlSite* site, QWidget* parent);

signals:
    // After each right-click that reached the browser; shown tells whether
    // the browser's menu was opened.
    void contextMenuAsked(bool shown);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    ROleControlSite* m_pSite;
};
