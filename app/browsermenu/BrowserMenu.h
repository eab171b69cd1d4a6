// The browser's context-menu entries: for each of link, selection and image a
// key under the menu-extension key of the per-user registry, and a small
// script page that the browser runs when the entry is chosen and that starts
// Mosaikon with the link address, the selected text or the image address.
//
// Qt-free. Messages go through the desktop services; the registry is the
// per-user RegistryStore; the places (executable, folders) are parameters so
// the whole flow can run against temporary folders.
#pragma once

#include "app/browsermenu/BrowserMenuTexts.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {
class DesktopServices;
class ProfileSettings;
class RegistryStore;
} // namespace platform

namespace mosaikon::browsermenu {

// What records which entries are on: with Internet Explorer the registry's
// menu-extension keys, elsewhere the switches in the settings file that the
// browser extension's host reads (BrowserExtension.h).
#ifdef _WIN32
using BrowserMenuRecord = platform::RegistryStore;
#else
using BrowserMenuRecord = platform::ProfileSettings;
#endif

enum class BrowserMenuKind { Link, Selection, Image };

struct BrowserMenuEntry {
    BrowserMenuKind kind;
    // The key's name under the menu-extension key, CP932; it is also the
    // entry's text in the browser's menu ("&" marks the access key).
    std::string_view keyName;
    // Where the browser offers the entry: 0x20 links, 0x10 a text selection, 0x02 images.
    std::uint32_t contexts;
    std::string_view scriptFile;
};

// In the order link, selection, image: the order entries are removed, created
// and written in.
inline constexpr std::array<BrowserMenuEntry, 3> BROWSER_MENU_ENTRIES = {{
    {BrowserMenuKind::Link, BROWSER_MENU_LINK_CP932, 0x20, "mosaikon1.htm"},
    {BrowserMenuKind::Selection, BROWSER_MENU_SELECTION_CP932, 0x10, "mosaikon2.htm"},
    // The settings page's check box reads the same without "(&M)"; box and
    // key are tied by this table, not by text.
    {BrowserMenuKind::Image, BROWSER_MENU_IMAGE_CP932, 0x02, "mosaikon3.htm"},
}};

const BrowserMenuEntry& BrowserMenuEntryOf(BrowserMenuKind kind);

// The menu-extension key (relative to HKEY_CURRENT_USER), with its capital W.
inline constexpr std::string_view MENU_EXT_KEY = "SoftWare\\Microsoft\\Internet Explorer\\MenuExt";
// "SoftWare\Microsoft\Internet Explorer\MenuExt\" followed by the key name.
std::string MenuExtKeyPath(const BrowserMenuEntry& entry);
// Name of the value that holds the entry's contexts.
inline constexpr std::string_view CONTEXTS_VALUE = "contexts";

// Where the program and its pages are. Paths are native (UTF-8).
struct BrowserMenuPlaces {
    std::string m_strExecutablePath; // Mosaikon's executable file
    std::string m_strExecutableDirectory; // its folder
    std::string m_strSettingsDirectory; // for the pages when they do not go beside the executable
    // A portable copy or a build tree keeps its pages beside itself; an
    // installed program never writes into its system folder.
    bool m_bBesideExecutable = true;
    std::string m_strHomeDirectory; // the user's home folder
    std::string m_strConfigDirectory; // the user's configuration folder ($XDG_CONFIG_HOME)
};

// The running program's places: its own executable and folder, the folder
// of the settings file, and the user's home and configuration folders.
BrowserMenuPlaces RunningProgramPlaces();

// The folder the script pages go to: the executable's folder when the program
// keeps its files beside itself and that folder is writable, else the
// settings folder.
std::string ScriptPageDirectory(const BrowserMenuPlaces& places);

// The key's default value: "file://" and the page's path in CP932, with
// nothing in between ("file:///opt/Mosaikon/mosaikon1.htm").
std::string ScriptPageAddress(const BrowserMenuEntry& entry, const std::string& folder);

// The bytes of the entry's script page for an executable path given in CP932:
// single-byte/Shift_JIS text, no byte-order mark, every line ending in LF.
std::string MenuScriptText(const BrowserMenuEntry& entry, std::string_view executablePathCp932);

// Whether the entry is on: its key can be opened.
bool IsBrowserMenuEntryPresent(const BrowserMenuEntry& entry, const platform::RegistryStore& registry);

// Writes the entry's script page into ScriptPageDirectory(places), replacing
// any page there. When it cannot, shows SCRIPT_ERROR_TEXT and returns false.
bool WriteMenuScript(const BrowserMenuEntry& entry, const BrowserMenuPlaces& places,
                     platform::DesktopServices& desktop);

// After the settings sheet's OK: removes all three keys, then for each wanted
// entry in table order creates its key, sets its default value and contexts
// and writes its page. A key that cannot be created shows REGISTRY_ERROR_TEXT
// and stops there (later entries stay absent); returns false then. A page
// that cannot be written is reported and the loop goes on. Pages of entries
// not wanted are left where they are.
bool ApplyBrowserMenuEntries(bool bLinkWanted, bool bSelectionWanted, bool bImageWanted,
                             platform::RegistryStore& registry, const BrowserMenuPlaces& places,
                             platform::DesktopServices& desktop);

} // namespace mosaikon::browsermenu
