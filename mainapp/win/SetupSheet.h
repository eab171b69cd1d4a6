// The settings sheet "設定" on Win32: a property sheet with the pages
// "ｺﾝﾃｷｽﾄﾒﾆｭｰ" (the browser entries) and "ﾋﾞｯﾄﾏｯﾌﾟ" (the bitmap size), OK and
// キャンセル only. Nothing is written while it is open; OK applies both pages
// once it has closed, キャンセル applies nothing.
#pragma once

#include <string>

#include <windows.h>

namespace platform {
class DesktopServices;
class ProfileSettings;
class RegistryStore;
} // namespace platform

namespace mosaikon::browsermenu {
struct BrowserMenuPlaces;
}

namespace mosaikon::win {

// What the pages hold when OK closes the sheet.
struct SetupChoices {
    bool m_bLinkWanted = false;
    bool m_bSelectionWanted = false;
    bool m_bImageWanted = false;
    // The size page's label as it was left; empty when the page was never opened.
    std::string m_strSize;
};

// OK's apply path: first the browser entries (Internet Explorer's keys and
// pages, the extension's switches and its host for Chrome, Edge and Firefox),
// then the bitmap size.
void ApplySetupChoices(const SetupChoices& choices, platform::DesktopServices& desktop,
                       platform::ProfileSettings& settings, platform::RegistryStore& registry,
                       const browsermenu::BrowserMenuPlaces& places);

// The settings command: runs the sheet modally over owner and applies it on
// OK. True when OK closed it.
bool RunSetupSheet(HWND owner, platform::DesktopServices& desktop, platform::ProfileSettings& settings);
// The same with the registry and the program's places given.
bool RunSetupSheet(HWND owner, platform::DesktopServices& desktop, platform::ProfileSettings& settings,
                   platform::RegistryStore& registry, const browsermenu::BrowserMenuPlaces& places);

// The controls' ids, as the pages' templates number them.
inline constexpr int IDD_SETUP_MENU = 130;
inline constexpr int IDD_SETUP_BITMAP = 131;
inline constexpr int IDC_SETUP_LINK = 1000;
inline constexpr int IDC_SETUP_SELECTION = 1001;
inline constexpr int IDC_SETUP_IMAGE = 1002;
inline constexpr int IDC_SETUP_SLIDER = 1007;
inline constexpr int IDC_SETUP_SIZE_LABEL = 1008;

} // namespace mosaikon::win
