/*
 * Shows a modal version dialog whose settings path acts as a link to the folder holding that file.
 * RunVersionDialog builds the template and passes a VersionState to VersionProc, which keeps its
 * pointer in DWLP_USER. On opening, FitLink measures the path and widens the link, the dialog and
 * the button's position to suit. A click is followed across two mouse messages through
 * linkPressed.
 */
#include "mainapp/win/VersionDialog.h"

#include "app/MosaikonTexts.h"
#include "mainapp/win/DialogTemplate.h"
#include "mainapp/win/ModalDialog.h"
#include "platform/DesktopServices.h"
#include "platform/Files.h"
#include "platform/Settings.h"
#include "platform/win/WideText.h"

#include <windowsx.h>

#include <algorithm>

namespace mosaikon::win {

using platform::win::Wide;

namespace {

constexpr int IDC_VERSION_ICON = 1000;

// Lives on the stack of RunVersionDialog while the modal dialog runs; the path is read once, so
// the text shown and the folder opened agree.
struct VersionState {
    platform::DesktopServices& desktop;
    std::string settingsFile;
    bool linkPressed = false;
};

// Mouse positions come relative to the dialog's client area and window rectangles in screen
// coordinates, so the point is converted before the test. GET_X_LPARAM and GET_Y_LPARAM keep the
// sign of positions outside the area.
bool OnLink(HWND dialog, LPARAM lParam) {
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ::ClientToScreen(dialog, &p);
    RECT link;
    ::GetWindowRect(::GetDlgItem(dialog, IDC_VERSION_LINK), &link);
    return ::PtInRect(&link, p) != FALSE;
}

// The link as wide as the path needs, so that it is not cut off; the dialog
// and its button follow.
void FitLink(HWND dialog) {
    HWND link = ::GetDlgItem(dialog, IDC_VERSION_LINK);
    const int length = ::GetWindowTextLengthW(link);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    ::GetWindowTextW(link, text.data(), length + 1);
    HDC dc = ::GetDC(link);
    // A fresh device context has the system font selected; measuring needs the font the control
    // draws with. The old one goes back before the context is released.
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(link, WM_GETFONT, 0, 0)));
    SIZE extent{};
    ::GetTextExtentPoint32W(dc, text.c_str(), length, &extent);
    ::SelectObject(dc, old);
    ::ReleaseDC(link, dc);
    // The margin is 10 dialog units, which MapDialogRect turns into pixels for the dialog's font.
    RECT margin = {0, 0, 10, 0};
    ::MapDialogRect(dialog, &margin);
    RECT r;
    ::GetWindowRect(link, &r);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    const int needed = extent.cx + 2;
    if (needed <= r.right - r.left) return;
    ::SetWindowPos(link, nullptr, 0, 0, needed, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
    RECT client;
    ::GetClientRect(dialog, &client);
    // With the link's left at 60, 400 needed, a margin of 15 and a client width of 250, the dialog
    // grows by 60 + 400 + 15 - 250 = 225. Its left edge moves back by half, 112, so that it stays
    // about centred where it was.
    const int grow = r.left + needed + margin.right - client.right;
    if (grow <= 0) return;
    RECT frame;
    ::GetWindowRect(dialog, &frame);
    ::SetWindowPos(dialog, nullptr, frame.left - grow / 2, frame.top, frame.right - frame.left + grow,
                   frame.bottom - frame.top, SWP_NOZORDER);
    // Moved by the full growth, the button keeps its distance from the right edge.
    HWND ok = ::GetDlgItem(dialog, IDOK);
    RECT button;
    ::GetWindowRect(ok, &button);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&button), 2);
    ::SetWindowPos(ok, nullptr, button.left + grow, button.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

INT_PTR CALLBACK VersionProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = reinterpret_cast<VersionState*>(::GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        ::SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        auto icon = static_cast<HICON>(
            ::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(128), IMAGE_ICON, 32, 32, 0));
        ::SendDlgItemMessageW(dialog, IDC_VERSION_ICON, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
        // Runs while the dialog is still hidden, so the change of size is not seen.
        FitLink(dialog);
        return TRUE;
    }
    case WM_CTLCOLORSTATIC:
        // Only the link is coloured; the other static controls fall through to the default
        // handling.
        if (reinterpret_cast<HWND>(lParam) == ::GetDlgItem(dialog, IDC_VERSION_LINK)) {
            HDC dc = reinterpret_cast<HDC>(wParam);
            ::SetTextColor(dc, VERSION_LINK_COLOUR);
            ::SetBkMode(dc, TRANSPARENT);
            // The brush matches the dialog's face behind the transparent text. It belongs to the
            // system and must not be deleted.
            return reinterpret_cast<INT_PTR>(::GetSysColorBrush(COLOR_BTNFACE));
        }
        break;
    // A static control without SS_NOTIFY lets mouse messages through to its parent, so presses on
    // the link arrive here.
    case WM_LBUTTONDOWN: state->linkPressed = OnLink(dialog, lParam); break;
    case WM_LBUTTONUP:
        if (state->linkPressed && OnLink(dialog, lParam)) {
            state->desktop.ShellOpen(platform::ParentOf(state->settingsFile));
            ::InvalidateRect(::GetDlgItem(dialog, IDC_VERSION_LINK), nullptr, TRUE);
        }
        // Cleared on each release, wherever it falls, so that an old press cannot pair with a
        // later release.
        state->linkPressed = false;
        break;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            ::EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        }
        break;
    default: break;
    }
    return FALSE;
}

} // namespace

void RunVersionDialog(HWND owner, platform::DesktopServices& desktop) {
    VersionState state{desktop, platform::SettingsFilePath()};
    DialogTemplate dialog(MODAL_DIALOG_STYLE, 151, 83, VERSION_TITLE);
    dialog.Add(DialogTemplate::STATIC, SS_ICON, 9, 14, 20, 20, IDC_VERSION_ICON);
    dialog.Add(DialogTemplate::STATIC, SS_LEFT, 34, 15, 93, 8, -1, VERSION_LINE);
    dialog.Add(DialogTemplate::STATIC, SS_LEFT, 34, 33, 94, 8, -1, VERSION_MAKER_LINE);
    dialog.Add(DialogTemplate::BUTTON, WS_TABSTOP | BS_DEFPUSHBUTTON, 91, 61, 50, 14, IDOK, "OK");
    // SS_NOPREFIX shows an "&" in the path as it is instead of underlining the next character.
    dialog.Add(DialogTemplate::STATIC, SS_LEFT | SS_NOPREFIX, 34, 49, 61, 8, IDC_VERSION_LINK,
               std::string(VERSION_SETTINGS_FILE) + state.settingsFile);
    ::DialogBoxIndirectParamW(::GetModuleHandleW(nullptr), dialog.Get(), owner, VersionProc,
                              reinterpret_cast<LPARAM>(&state));
}

} // namespace mosaikon::win
