/*
 * Builds dialog templates as a run of 16-bit words and widens controls whose text does not fit.
 * The constructor writes the header, then each Add call appends one control and raises the count
 * kept in that header, so controls have to be added before Get hands the buffer to Windows.
 * FitControlsToTexts works later, on the live dialog, where the real font can be measured.
 */
#include "mainapp/win/DialogTemplate.h"

#include "platform/win/WideText.h"

#include <algorithm>
#include <iterator>

namespace mosaikon::win {

DialogTemplate::DialogTemplate(DWORD style, short width, short height, std::string_view caption) {
    Word(1); // version
    Word(0xFFFF); // the extended form
    Dword(0); // help id
    Dword(0); // extended style
    // The font fields written below are read only under this style; without it the dialog manager
    // would take them for the first control.
    Dword(style | DS_SETFONT);
    // An index rather than a pointer, since m_words moves its storage as it grows.
    m_nCountAt = m_words.size();
    Word(0);
    Word(0); // x, y: the window manager's (the dialog is centred on its owner)
    Word(0);
    Word(static_cast<WORD>(width));
    Word(static_cast<WORD>(height));
    Word(0); // no menu
    Word(0); // the dialog class
    Text(caption);
    Word(static_cast<WORD>(DIALOG_FONT_POINTS));
    Word(FW_NORMAL);
    Word(MAKEWORD(FALSE, SHIFTJIS_CHARSET)); // not italic; Japanese
    Text(DIALOG_FONT_FAMILIES[0]); // the face the templates name
}

void DialogTemplate::Text(std::string_view utf8) {
    // A Windows wchar_t is one UTF-16 unit, so a character beyond the basic plane takes two words.
    // An empty text still leaves its terminator.
    for (const wchar_t c : platform::win::Wide(utf8)) Word(static_cast<WORD>(c));
    Word(0);
}

void DialogTemplate::Item(DWORD style, short x, short y, short width, short height, int id) {
    // Each control starts on a 4-byte boundary: after 33 words one zero word is added and the
    // control begins at index 34.
    AlignToDword();
    Dword(0); // help id
    Dword(0); // extended style
    Dword(style | WS_CHILD | WS_VISIBLE);
    Word(static_cast<WORD>(x));
    Word(static_cast<WORD>(y));
    Word(static_cast<WORD>(width));
    Word(static_cast<WORD>(height));
    Dword(static_cast<DWORD>(id));
    ++m_words[m_nCountAt];
}

void DialogTemplate::Add(WORD atom, DWORD style, short x, short y, short width, short height, int id,
                         std::string_view text) {
    Item(style, x, y, width, height, id);
    // 0xFFFF says that a class atom follows, where the other overload writes the class name and
    // its terminator.
    Word(0xFFFF);
    Word(atom);
    Text(text);
    Word(0); // no creation data
}

void DialogTemplate::Add(const wchar_t* className, DWORD style, short x, short y, short width, short height,
                         int id, std::string_view text) {
    Item(style, x, y, width, height, id);
    for (const wchar_t* c = className; *c; ++c) Word(static_cast<WORD>(*c));
    Word(0);
    Text(text);
    Word(0);
}

namespace {

struct Fitting {
    HWND dialog;
    int right; // the dialog's client area's right edge, less a margin
};

// The width a control needs for its text in the font it shows it in.
int NeededWidth(HWND control, bool checkBox) {
    const int length = ::GetWindowTextLengthW(control);
    if (length <= 0) return 0;
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(control, text.data(), length + 1)));
    const HDC dc = ::GetDC(control);
    const HGDIOBJ old =
        ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(control, WM_GETFONT, 0, 0)));
    RECT r{0, 0, 0, 0};
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
                DT_CALCRECT | DT_SINGLELINE | (checkBox ? 0 : DT_NOPREFIX));
    ::SelectObject(dc, old);
    ::ReleaseDC(control, dc);
    // a check box's square and the gap after it
    return r.right + (checkBox ? ::GetSystemMetrics(SM_CXMENUCHECK) + ::GetSystemMetrics(SM_CXEDGE) * 3 : 0);
}

BOOL CALLBACK FitOne(HWND control, LPARAM lParam) {
    const Fitting& fitting = *reinterpret_cast<const Fitting*>(lParam);
    // EnumChildWindows also visits children of children, which are not the dialog's own controls.
    if (::GetParent(control) != fitting.dialog) return TRUE;
    wchar_t className[16] = {};
    ::GetClassNameW(control, className, static_cast<int>(std::size(className)));
    const LONG_PTR style = ::GetWindowLongPtrW(control, GWL_STYLE);
    // Left-aligned text stays where it is when the right edge moves out; centred or right-aligned
    // text would shift.
    const bool label = lstrcmpiW(className, L"Static") == 0 && (style & SS_TYPEMASK) == SS_LEFT;
    const LONG_PTR buttonType = style & BS_TYPEMASK;
    const bool checkBox =
        lstrcmpiW(className, L"Button") == 0 && (buttonType == BS_AUTOCHECKBOX || buttonType == BS_CHECKBOX);
    if (!label && !checkBox) return TRUE;
    RECT r;
    ::GetWindowRect(control, &r);
    ::MapWindowPoints(nullptr, fitting.dialog, reinterpret_cast<POINT*>(&r), 2);
    const int needed = NeededWidth(control, checkBox);
    const int current = static_cast<int>(r.right - r.left);
    if (needed <= current) return TRUE;
    // Needing 300 at left 20 with the limit at 250 gives 230. A control already wider than that
    // keeps its width.
    const int width = std::min(needed, fitting.right - static_cast<int>(r.left));
    if (width > current)
        ::SetWindowPos(control, nullptr, 0, 0, width, static_cast<int>(r.bottom - r.top),
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

} // namespace

void FitControlsToTexts(HWND dialog) {
    RECT client;
    ::GetClientRect(dialog, &client);
    RECT margin{0, 0, 4, 0}; // dialog units
    ::MapDialogRect(dialog, &margin);
    Fitting fitting{dialog, static_cast<int>(client.right - margin.right)};
    ::EnumChildWindows(dialog, FitOne, reinterpret_cast<LPARAM>(&fitting));
}

} // namespace mosaikon::win
