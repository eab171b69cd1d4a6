/*
 * Ties the browser view to the help frame. Its first page is requested from OnInitialUpdate,
 * "app:" addresses are turned into queued commands that act on the frame or ring the bell, and
 * changes in back and forward availability are kept in two flags.
 */
#include "help/MainHtmlView.h"

#include "help/HelpTexts.h"
#include "help/MainFrame.h"
#include "help/SystemSound.h"

namespace help {

CMainHtmlView::CMainHtmlView(CMainFrame* frame) : RHtmlView(nullptr), m_pFrame(frame) {}

void CMainHtmlView::OnInitialUpdate() {
    // Set ahead of the first load: the location is still empty, so the change triggers no reload.
    SetHostFlag(HOST_FLAG_NO_CONTEXT_MENU, true);
    LoadFromResource(QString::fromLatin1(help::FIRST_PAGE));
}

void CMainHtmlView::OnBeforeNavigate2(const std::string& address, unsigned flags,
                                      const std::string& targetFrame, const QByteArray& postedData,
                                      const std::string& headers, bool& cancel) {
    InterceptAppCommand(address, cancel);
    RHtmlView::OnBeforeNavigate2(address, flags, targetFrame, postedData, headers, cancel);
}

void CMainHtmlView::OnCommandStateChange(long command, bool enable) {
    if (command == CSC_NAVIGATEBACK)
        m_bBackAvailable = enable;
    else if (command == CSC_NAVIGATEFORWARD)
        m_bForwardAvailable = enable;
    // Called after the flags are stored, because it emits commandStateChanged, on which the frame
    // reads them.
    RHtmlView::OnCommandStateChange(command, enable);
}

// The prefix "app:" has been matched in any case; the command itself is
// compared exactly, and an unknown one does nothing.
void CMainHtmlView::OnAppCommand(const std::string& command) {
    if (command == help::COMMAND_MINIMISE)
        m_pFrame->showMinimized();
    else if (command == help::COMMAND_BEEP)
        help::MessageBeep(help::MB_ICONINFORMATION);
}

} // namespace help
