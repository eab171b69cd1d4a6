// The site through which the browser asks its host how to behave: whether to
// show its context menu, whether to show a script's message boxes, and where
// a navigation may go.
#pragma once

#include <QWebEnginePage>

#include <cstdint>

class RHtmlView;

// Host option flags; 0x2 also switches off the browser's context menu.
inline constexpr uint32_t HOST_FLAG_DIALOG = 0x1;
inline constexpr uint32_t HOST_FLAG_NO_CONTEXT_MENU = 0x2;

class ROleControlSite : public QWebEnginePage {
    Q_OBJECT
public:
    ROleControlSite(QWebEngineProfile* profile, RHtmlView* view);

    // Whether the browser's own context menu may be shown, read at each
    // right-click.
    bool ShowContextMenu() const { return (m_dwHostFlags & HOST_FLAG_NO_CONTEXT_MENU) == 0; }

    uint32_t m_dwDoubleClick = 0; // double-click behaviour, 0 for the browser's default
    uint32_t m_dwHostFlags = 0;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    // No message box of a page script is ever shown; the script carries on.
    void javaScriptAlert(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& msg, const QString& defaultValue,
                          QString* result) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber,
                                  const QString& sourceID) override;

private:
    RHtmlView* m_pView;
};
