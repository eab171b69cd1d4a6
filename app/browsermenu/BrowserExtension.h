// The browser's context-menu entries on a desktop without Internet Explorer:
// a browser extension (browser/extension, for Chromium, Google Chrome and
// Firefox) shows the entries that are switched on, and its native-messaging
// host, mosaikon-browser-host beside Mosaikon, hands the chosen text over.
//
// Which entries are on is kept in the settings file (one switch per entry in
// section "Setting"); the host reads it for the extension. For the browsers to
// find the host, its manifest is written into each browser's per-user folder.
#pragma once

#include "app/browsermenu/BrowserMenu.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {
class DesktopServices;
class ProfileSettings;
} // namespace platform

namespace mosaikon::browsermenu {

// The host's name, as the extension asks for it.
inline constexpr std::string_view HOST_NAME = "mosaikon.browser_host";
// The host's executable, beside Mosaikon's.
#ifdef _WIN32
inline constexpr std::string_view HOST_EXECUTABLE = "mosaikon-browser-host.exe";
#else
inline constexpr std::string_view HOST_EXECUTABLE = "mosaikon-browser-host";
#endif
// The extension as each browser names it: Chromium and Google Chrome derive
// the ID from the key in the extension's manifest, Firefox takes the ID the
// manifest gives.
inline constexpr std::string_view CHROMIUM_EXTENSION_ID = "ldgeejcieehgidbdehajcdilcipbiklb";
inline constexpr std::string_view FIREFOX_EXTENSION_ID = "browser-menu@mosaikon";
// The origin Chromium gives a host as its first argument.
std::string ChromiumExtensionOrigin();

// The entry's switch in section "Setting": 1 on, 0 (or missing) off.
std::string_view SwitchKey(const BrowserMenuEntry& entry);
// The entry's name in the host's messages: "link", "selection", "image".
std::string_view MessageName(const BrowserMenuEntry& entry);

// Chromium, Google Chrome and Microsoft Edge take the extension by its origin,
// Firefox by its ID.
enum class BrowserFamily { Chromium, GoogleChrome, MicrosoftEdge, Firefox };
struct HostManifestPlace {
    BrowserFamily family;
    std::string m_strPath; // the manifest file
};
// Where each browser reads a user's host manifests: Chromium and Google Chrome
// in their folders under $XDG_CONFIG_HOME, Firefox under ~/.mozilla.
std::vector<HostManifestPlace> HostManifestPlaces(const BrowserMenuPlaces& places);
// The host's path: HOST_EXECUTABLE in the executable's folder.
std::string HostExecutablePath(const BrowserMenuPlaces& places);
// The manifest's JSON text for one browser family, naming only our extension.
std::string HostManifestText(BrowserFamily family, const std::string& hostPath);

// Whether the entry is on: its switch is set in the settings file.
bool IsBrowserMenuEntryPresent(const BrowserMenuEntry& entry, const platform::ProfileSettings& settings);

// Sets the three switches in table order; a switch already as wanted is left
// as it is (a missing one is off). False when one could not be written (later
// switches stay as they were).
bool WriteBrowserMenuSwitches(bool bLinkWanted, bool bSelectionWanted, bool bImageWanted,
                              platform::ProfileSettings& settings);

// After the settings sheet's OK: sets the three switches as
// WriteBrowserMenuSwitches does and,
// when any entry is on, writes the host manifests of every browser. When a
// switch or a manifest cannot be written, shows REGISTRY_ERROR_TEXT and
// returns false (later switches stay as they were).
bool ApplyBrowserMenuEntries(bool bLinkWanted, bool bSelectionWanted, bool bImageWanted,
                             platform::ProfileSettings& settings, const BrowserMenuPlaces& places,
                             platform::DesktopServices& desktop);

} // namespace mosaikon::browsermenu
