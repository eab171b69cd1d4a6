/*
 * Shows a CP932 text file in a modal dialog whose template is put together in memory.
 * ShowLogViewer passes a Viewer through the dialog's creation parameter; ViewerProc keeps that
 * pointer in DWLP_USER, fills the controls once at WM_INITDIALOG and frees its font at WM_DESTROY.
 */
#include "mainapp/win/LogViewer.h"

#include "app/MosaikonTexts.h"
#include "mainapp/win/DialogTemplate.h"
#include "platform/DesktopServices.h"
#include "platform/Files.h"
#include "platform/TextCodec.h"
#include "platform/win/WideText.h"

namespace mosaikon::win {

namespace {

// Lives on ShowLogViewer's stack and refers to that function's arguments. This holds because
// DialogBoxIndirectParamW does not return until the dialog has closed.
struct Viewer {
    const std::string& path;
    platform::DesktopServices& desktop;
    HFONT font = nullptr;
};

// The log holds a heading and one number per line, in CR LF lines, as the
// edit control wants them; small, but read with a limit all the same.
std::wstring LogText(const std::string& path) {
    // The limit is 16 times 1,048,576, that is 16,777,216. When no bytes come back, the message
    // LOG_VIEWER_UNREADABLE stands in the text box in place of the log.
    const std::optional<std::string> bytes = platform::ReadWholeFile(path, 16u << 20);
    return platform::win::Wide(bytes ? platform::Cp932ToUtf8(*bytes) : std::string(LOG_VIEWER_UNREADABLE));
}

INT_PTR CALLBACK ViewerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null for messages that arrive before WM_INITDIALOG has stored the pointer, so the cases that
    // can run without it have to test it.
    auto* viewer = reinterpret_cast<Viewer*>(::GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        viewer = reinterpret_cast<Viewer*>(lParam);
        ::SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        ::SetDlgItemTextW(dialog, IDC_LOG_PATH, platform::win::Wide(viewer->path).c_str());
        // one width for every digit, in a face that has the heading's characters
        viewer->font =
            ::CreateFontW(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, L"ＭＳ ゴシック");
        const HWND text = ::GetDlgItem(dialog, IDC_LOG_TEXT);
        if (viewer->font) ::SendMessageW(text, WM_SETFONT, reinterpret_cast<WPARAM>(viewer->font), FALSE);
        ::SetWindowTextW(text, LogText(viewer->path).c_str());
        ::SetFocus(::GetDlgItem(dialog, IDCANCEL));
        // TRUE would let the dialog manager move the focus to the first tab stop, the path box.
        return FALSE; // the focus is set
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_LOG_OPEN: platform::OpenOrSayNoProgram(viewer->desktop, viewer->path, true); return TRUE;
        // Return arrives as IDOK or as the default button's IDCANCEL, Escape and the close box as
        // IDCANCEL; each just closes the dialog.
        case IDOK:
        case IDCANCEL: ::EndDialog(dialog, IDCANCEL); return TRUE;
        default: break;
        }
        break;
    case WM_DESTROY:
        if (viewer && viewer->font) ::DeleteObject(viewer->font);
        break;
    default: break;
    }
    return FALSE;
}

} // namespace

void ShowLogViewer(HWND owner, const std::string& path, platform::DesktopServices& desktop) {
    DialogTemplate view(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 280, 200,
                        LOG_VIEWER_TITLE);
    view.Add(DialogTemplate::EDIT, ES_READONLY | ES_AUTOHSCROLL | WS_TABSTOP, 7, 7, 266, 10, IDC_LOG_PATH);
    view.Add(DialogTemplate::EDIT,
             ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_VSCROLL | WS_HSCROLL |
                 WS_BORDER | WS_TABSTOP,
             7, 20, 266, 152, IDC_LOG_TEXT);
    view.Add(DialogTemplate::BUTTON, BS_PUSHBUTTON | WS_TABSTOP, 119, 179, 100, 14, IDC_LOG_OPEN,
             LOG_VIEWER_OPEN);
    view.Add(DialogTemplate::BUTTON, BS_DEFPUSHBUTTON | WS_TABSTOP, 223, 179, 50, 14, IDCANCEL,
             LOG_VIEWER_CLOSE);
    Viewer viewer{path, desktop};
    ::DialogBoxIndirectParamW(::GetModuleHandleW(nullptr), view.Get(), owner, ViewerProc,
                              reinterpret_cast<LPARAM>(&viewer));
}

} // namespace mosaikon::win
