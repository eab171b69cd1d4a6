// The help viewer's window: the flat toolbar with back, forward and home, and
// under it the page view. The splitter's left column (an empty tree view) is
// hidden, so the page view fills the window.
#pragma once

#include <QMainWindow>

class QSplitter;

namespace help {

class CFlatToolBar;
class CLeftView;
class CMainHtmlView;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    CMainFrame();
    ~CMainFrame() override;

    // Makes the toolbar and the views and places the window; false when the
    // page view cannot be made.
    bool Create();

    CFlatToolBar* ToolBar() const { return m_pToolBar; }
    CLeftView* LeftView() const { return m_pLeftView; }
    CMainHtmlView* HtmlView() const { return m_pHtmlView; }
    QSplitter* Splitter() const { return m_pSplitter; }

    // Back and forward follow what the page view last reported; home is always on.
    void UpdateCommandUI();

private:
    bool CreateToolBar();
    bool CreateClient();

    void OnBack();
    void OnForward();
    void OnHome();

    CFlatToolBar* m_pToolBar = nullptr;
    QSplitter* m_pSplitter = nullptr;
    CLeftView* m_pLeftView = nullptr;
    CMainHtmlView* m_pHtmlView = nullptr;
};

} // namespace help
