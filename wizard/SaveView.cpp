#include "wizard/SaveView.h"

#include "platform/DesktopServices.h"
#include "platform/Files.h"
#include "platform/Settings.h"
#include "platform/SettingsSchema.h"
#include "wizard/MainFrame.h"
#include "wizard/MainHtmlView.h"
#include "wizard/PreviewWindow.h"
#include "wizard/WizardTexts.h"

namespace wizard {

CSaveView::CSaveView(CMainFrame* frame, CWizardState& state)
    : RHtmlView(nullptr), m_pFrame(frame), m_state(state) {}

void CSaveView::OnInitialUpdate() {
    SetHostFlags(HOST_FLAG_NO_CONTEXT_MENU);
    LoadFromResource(QString::fromLatin1(wizard::PAGE_SIZE));
}

void CSaveView::OnBeforeNavigate2(const std::string& address, unsigned flags, const std::string& targetFrame,
                                  const QByteArray& postedData, const std::string& headers, bool& cancel) {
    InterceptAppCommand(address, cancel);
    RHtmlView::OnBeforeNavigate2(address, flags, targetFrame, postedData, headers, cancel);
}

void CSaveView::OnStatusTextChange(const QString&) {}

void CSaveView::OnAppCommand(const std::string& command) {
    const std::string_view text = command;
    if (text.starts_with("preview:")) {
        // the desktop's BMP program; where there is none, a window of our own
        platform::DesktopServices& desktop = m_pFrame->Desktop();
        const std::string& bitmap = m_pFrame->m_strTempBitmap;
        if (!desktop.HasProgramFor(bitmap) || !desktop.ShellOpen(bitmap)) CPreviewWindow::Show(bitmap, this);
    } else if (text.starts_with("back:size:")) {
        m_pFrame->ShowPageView();
    } else if (text.starts_with("size:")) {
        SetSize(text.substr(5));
    } else if (text.starts_with("cancel:")) {
        m_pFrame->CloseWizard();
    } else if (text.starts_with("save:")) {
        if (SaveBitmapAs()) m_pFrame->CloseWizard();
    }
}

void CSaveView::SetSize(std::string_view text) {
    // As atoi reads it; no digit first reads 0, out of range like any other.
    const int size = platform::ReadLeadingInteger(text).value_or(0);
    platform::DesktopServices& desktop = m_pFrame->Desktop();
    if (size < wizard::MIN_BITMAP_SIZE || size > platform::settings::BMP_MAX_SIZE) {
        desktop.ShowMessage(wizard::MSG_SIZE_RANGE);
        ReloadResourcePage(*this);
        return;
    }
    m_pFrame->ShowSymbol(m_state.m_strPayload);
    if (!m_pFrame->m_symbol.HasSymbol()) {
        // Too long for any symbol: no picture to write, not even an earlier one.
        desktop.ShowMessage(wizard::MSG_TOO_LONG);
        return;
    }
    if (!m_pFrame->m_symbol.IsReadableAt(size)) {
        // No reader could find the symbol at this size: ask again, as for a
        // size out of range, and write nothing.
        desktop.ShowMessage(app::TooSmallSizeText(m_pFrame->m_symbol.SmallestReadableSide()));
        ReloadResourcePage(*this);
        return;
    }
    m_state.m_nBitmapSize = static_cast<int>(size);
    m_pFrame->SaveSymbolBitmap(m_pFrame->m_strTempBitmap, m_state.m_nBitmapSize);
    LoadFromResource(QString::fromLatin1(wizard::PAGE_PREVIEW));
}

int CSaveView::SaveBitmapAs() {
    const std::optional<std::string> path = m_pFrame->Desktop().GetSaveFileName(
        {{wizard::FILTER_BITMAP, "*.bmp"}}, "bmp", wizard::SUGGESTED_BITMAP_NAME);
    if (!path || path->empty()) return 0;
    // The temporary file is the only copy: on failure it stays, and so does
    // the wizard, so that the user can choose another place.
    std::string reason;
    if (platform::CopyFileAtomically(m_pFrame->m_strTempBitmap, *path, &reason)) {
        m_pFrame->Desktop().FileWritten(*path);
        return 1;
    }
    m_pFrame->Desktop().ShowMessage(std::string(wizard::MSG_SAVE_FAILED) + "\n" + reason);
    return 0;
}

} // namespace wizard
