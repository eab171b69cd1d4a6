/*
 * Passes the engine's callbacks for one page on to its host: the view's BeforeNavigate decides
 * whether a navigation goes on, script dialogs are answered at once without a window, and console
 * messages go to a logging category.
 */
#include "htmlhost/ROleControlSite.h"

#include "htmlhost/RHtmlView.h"

#include <QLoggingCategory>

// The threshold is warning, so by default errors are logged and the debug lines below stay silent
// until the category is enabled.
Q_LOGGING_CATEGORY(lcPageConsole, "mosaikon.htmlhost.console", QtWarningMsg)

ROleControlSite::ROleControlSite(QWebEngineProfile* profile, RHtmlView* view)
    : QWebEnginePage(profile, view), m_pView(view) {}

bool ROleControlSite::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    return m_pView->BeforeNavigate(url, type, isMainFrame);
}

void ROleControlSite::javaScriptAlert(const QUrl&, const QString&) {}

bool ROleControlSite::javaScriptConfirm(const QUrl&, const QString&) { return false; }

// False counts as cancelled, so result is left unwritten.
bool ROleControlSite::javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) {
    return false;
}

void ROleControlSite::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                               int lineNumber, const QString& sourceID) {
    // Script errors of the pages are for developers, on a logging category.
    if (level == ErrorMessageLevel)
        qCWarning(lcPageConsole, "%s:%d: %s", qUtf8Printable(sourceID), lineNumber, qUtf8Printable(message));
    else
        qCDebug(lcPageConsole, "%s:%d: %s", qUtf8Printable(sourceID), lineNumber, qUtf8Printable(message));
}
