#include "mainapp/win/SetupSheet.h"

#include "app/MosaikonTexts.h"
#include "app/WindowSettings.h"
#include "app/browsermenu/BrowserMenu.h"
#include "app/browsermenu/NativeHostRegistry.h"
#include "mainapp/win/DialogTemplate.h"
#include "platform/RegistryStore.h"
#include "platform/SettingsSchema.h"
#include "platform/win/WideText.h"

#include <commctrl.h>

namespace mosaikon::win {

namespace {

using browsermenu::BrowserMenuEntryOf;
using browsermenu::BrowserMenuKind;

constexpr DWORD PAGE_STYLE = WS_CHILD | WS_DISABLED | WS_CAPTION | DS_3DLOOK;
constexpr DWORD LABEL = SS_LEFT | SS_NOPREFIX;
constexpr DWORD CHECK_BOX = BS_AUTOCHECKBOX | WS_TABSTOP;

// What the pages share while the sheet is open: where they read from and
// what they hold.
struct SheetState {
    const platform::RegistryStore& registry;
    const platform::ProfileSettings& settings;
    SetupChoices choices;
};

SheetState& StateOf(HWND page) {
    return *reinterpret_cast<SheetState*>(::GetWindowLongPtrW(page, DWLP_USER));
}

void KeepState(HWND page, LPARAM initParam) {
    const auto* sheetPage = reinterpret_cast<const PROPSHEETPAGEW*>(initParam);
    ::SetWindowLongPtrW(page, DWLP_USER, sheetPage->lParam);
}

std::string ItemText(HWND dialog, int id) {
    wchar_t text[64] = {};
    ::GetDlgItemTextW(dialog, id, text, static_cast<int>(std::size(text)));
    return platform::win::Utf8(text);
}

// Template 130: the intro and one box per entry, framed by a group box.
DialogTemplate MenuPageTemplate() {
    DialogTemplate page(PAGE_STYLE, 211, 121, SETUP_MENU_TAB);
    page.Add(DialogTemplate::BUTTON, BS_GROUPBOX, 7, 8, 198, 99, -1);
    page.Add(DialogTemplate::STATIC, LABEL, 15, 25, 170, 10, -1, SETUP_MENU_INTRO);
    page.Add(DialogTemplate::BUTTON, CHECK_BOX | WS_GROUP, 15, 47, 110, 10, IDC_SETUP_LINK, SETUP_MENU_LINK);
    page.Add(DialogTemplate::BUTTON, CHECK_BOX, 15, 65, 110, 10, IDC_SETUP_SELECTION, SETUP_MENU_SELECTION);
    page.Add(DialogTemplate::BUTTON, CHECK_BOX, 15, 83, 110, 10, IDC_SETUP_IMAGE, SETUP_MENU_IMAGE);
    return page;
}

// Template 131: the size with its label and the slider.
DialogTemplate BitmapPageTemplate() {
    DialogTemplate page(PAGE_STYLE, 211, 121, SETUP_BITMAP_TAB);
    page.Add(DialogTemplate::BUTTON, BS_GROUPBOX, 7, 8, 198, 99, -1);
    page.Add(DialogTemplate::STATIC, LABEL, 18, 23, 166, 10, -1, SETUP_BITMAP_INTRO);
    page.Add(DialogTemplate::STATIC, LABEL, 18, 49, 44, 10, -1, SETUP_BITMAP_SIZE);
    page.Add(DialogTemplate::STATIC, LABEL, 66, 49, 13, 10, IDC_SETUP_SIZE_LABEL, "999");
    page.Add(DialogTemplate::STATIC, LABEL, 85, 49, 23, 10, -1, SETUP_PIXELS);
    page.Add(TRACKBAR_CLASSW, TBS_HORZ | TBS_BOTH | TBS_NOTICKS | WS_TABSTOP, 13, 63, 186, 19,
             IDC_SETUP_SLIDER);
    page.Add(DialogTemplate::STATIC, LABEL, 18, 89, 181, 10, -1, SETUP_ARROW_KEYS);
    return page;
}

// The boxes show the entries as the registry has them now.
void OpenMenuPage(HWND page) {
    const SheetState& state = StateOf(page);
    const auto check = [&](int id, BrowserMenuKind kind) {
        const bool present = browsermenu::IsBrowserMenuEntryPresent(BrowserMenuEntryOf(kind), state.registry);
        ::CheckDlgButton(page, id, present ? BST_CHECKED : BST_UNCHECKED);
    };
    check(IDC_SETUP_LINK, BrowserMenuKind::Link);
    check(IDC_SETUP_SELECTION, BrowserMenuKind::Selection);
    check(IDC_SETUP_IMAGE, BrowserMenuKind::Image);
}

void LeaveMenuPage(HWND page) {
    SetupChoices& choices = StateOf(page).choices;
    choices.m_bLinkWanted = ::IsDlgButtonChecked(page, IDC_SETUP_LINK) == BST_CHECKED;
    choices.m_bSelectionWanted = ::IsDlgButtonChecked(page, IDC_SETUP_SELECTION) == BST_CHECKED;
    choices.m_bImageWanted = ::IsDlgButtonChecked(page, IDC_SETUP_IMAGE) == BST_CHECKED;
}

// The slider stands at the stored size or the nearer end of 0..300; the
// label shows the stored number even when the slider had to stop at an end.
void OpenBitmapPage(HWND page) {
    SheetState& state = StateOf(page);
    const int stored = settings::ReadBitmapSize(state.settings);
    const HWND slider = ::GetDlgItem(page, IDC_SETUP_SLIDER);
    ::SendMessageW(slider, TBM_SETRANGEMIN, FALSE, platform::settings::BMP_MIN_SIZE);
    ::SendMessageW(slider, TBM_SETRANGEMAX, FALSE, platform::settings::BMP_MAX_SIZE);
    ::SendMessageW(slider, TBM_SETPOS, TRUE, platform::settings::ClampBmpSize(stored));
    state.choices.m_strSize = std::to_string(stored);
    ::SetDlgItemTextW(page, IDC_SETUP_SIZE_LABEL, platform::win::Wide(state.choices.m_strSize).c_str());
}

void LeaveBitmapPage(HWND page) { StateOf(page).choices.m_strSize = ItemText(page, IDC_SETUP_SIZE_LABEL); }

// Both pages: the template's controls set when the page is first shown,
// handed back to the choices when it is left or OK is pressed.
template <void (*Open)(HWND), void (*Leave)(HWND)>
INT_PTR CALLBACK PageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        KeepState(page, lParam);
        Open(page);
        FitControlsToTexts(page);
        return TRUE;
    case WM_HSCROLL:
        // drags, clicks and keys all arrive here; the slider keeps its own steps
        if (reinterpret_cast<HWND>(lParam) == ::GetDlgItem(page, IDC_SETUP_SLIDER)) {
            const LRESULT position = ::SendMessageW(reinterpret_cast<HWND>(lParam), TBM_GETPOS, 0, 0);
            ::SetDlgItemTextW(page, IDC_SETUP_SIZE_LABEL, std::to_wstring(position).c_str());
        }
        return TRUE;
    case WM_NOTIFY:
        switch (reinterpret_cast<const NMHDR*>(lParam)->code) {
        case PSN_KILLACTIVE:
        case PSN_APPLY:
            Leave(page);
            ::SetWindowLongPtrW(page, DWLP_MSGRESULT,
                                reinterpret_cast<const NMHDR*>(lParam)->code == PSN_APPLY ? PSNRET_NOERROR
                                                                                          : FALSE);
            return TRUE;
        default: break;
        }
        break;
    default: break;
    }
    (void)wParam;
    return FALSE;
}

// The sheet's own キャンセル reads as the program's other dialogs do,
// whatever language the system's property sheet speaks.
int CALLBACK SheetCallback(HWND sheet, UINT message, LPARAM lParam) {
    (void)lParam;
    if (message == PSCB_INITIALIZED)
        ::SetDlgItemTextW(sheet, IDCANCEL, platform::win::Wide(BUTTON_CANCEL).c_str());
    return 0;
}

} // namespace

void ApplySetupChoices(const SetupChoices& choices, platform::DesktopServices& desktop,
                       platform::ProfileSettings& settings, platform::RegistryStore& registry,
                       const browsermenu::BrowserMenuPlaces& places) {
    // the result is reported by the entries themselves
    browsermenu::ApplyWindowsBrowserEntries(choices.m_bLinkWanted, choices.m_bSelectionWanted,
                                            choices.m_bImageWanted, registry, settings, places, desktop);
    settings::ApplyBitmapSizeText(settings, choices.m_strSize);
}

bool RunSetupSheet(HWND owner, platform::DesktopServices& desktop, platform::ProfileSettings& settings,
                   platform::RegistryStore& registry, const browsermenu::BrowserMenuPlaces& places) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_TAB_CLASSES};
    ::InitCommonControlsEx(&controls);

    SheetState state{registry, settings, {}};
    const DialogTemplate menuPage = MenuPageTemplate();
    const DialogTemplate bitmapPage = BitmapPageTemplate();
    const std::wstring menuTitle = platform::win::Wide(SETUP_MENU_TAB);
    const std::wstring bitmapTitle = platform::win::Wide(SETUP_BITMAP_TAB);
    const std::wstring caption = platform::win::Wide(SETUP_TITLE);

    PROPSHEETPAGEW pages[2] = {};
    for (PROPSHEETPAGEW& page : pages) {
        page.dwSize = sizeof page;
        page.dwFlags = PSP_DLGINDIRECT | PSP_USETITLE;
        page.lParam = reinterpret_cast<LPARAM>(&state);
    }
    pages[0].pResource = menuPage.Get();
    pages[0].pszTitle = menuTitle.c_str();
    pages[0].pfnDlgProc = PageProc<OpenMenuPage, LeaveMenuPage>;
    pages[1].pResource = bitmapPage.Get();
    pages[1].pszTitle = bitmapTitle.c_str();
    pages[1].pfnDlgProc = PageProc<OpenBitmapPage, LeaveBitmapPage>;

    PROPSHEETHEADERW header = {};
    header.dwSize = sizeof header;
    // no Apply button: everything is applied once, after OK
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW | PSH_NOCONTEXTHELP | PSH_USECALLBACK;
    header.hwndParent = owner;
    header.pszCaption = caption.c_str();
    header.nPages = 2;
    header.nStartPage = 0;
    header.ppsp = pages;
    header.pfnCallback = SheetCallback;
    if (::PropertySheetW(&header) <= 0) return false;

    // the sheet has closed; first the browser entries, then the size
    ApplySetupChoices(state.choices, desktop, settings, registry, places);
    return true;
}

bool RunSetupSheet(HWND owner, platform::DesktopServices& desktop, platform::ProfileSettings& settings) {
    platform::RegistryStore registry;
    return RunSetupSheet(owner, desktop, settings, registry, browsermenu::RunningProgramPlaces());
}

} // namespace mosaikon::win
