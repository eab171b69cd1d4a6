// The browser extension's host as the browsers of Windows find it: for each
// browser a key in the per-user registry whose default value is the full path
// of the host's manifest, a file written beside the settings file. The
// entries of Internet Explorer (BrowserMenu.h) stay as they are; these are
// what today's browsers read.
#pragma once

#include "app/browsermenu/BrowserExtension.h"

#include <array>
#include <string>
#include <string_view>

namespace platform {
class DesktopServices;
class ProfileSettings;
class RegistryStore;
} // namespace platform

namespace mosaikon::browsermenu {

struct NativeHostKey {
    BrowserFamily family;
    // The browser's key of hosts, relative to HKEY_CURRENT_USER; the host's
    // own key is HOST_NAME below it.
    std::string_view hostsKey;
    // Names the browser's manifest file: HOST_NAME + "." + this + ".json".
    std::string_view manifestTag;
};

inline constexpr std::array<NativeHostKey, 3> NATIVE_HOST_KEYS = {{
    {BrowserFamily::GoogleChrome, "Software\\Google\\Chrome\\NativeMessagingHosts", "chrome"},
    {BrowserFamily::MicrosoftEdge, "Software\\Microsoft\\Edge\\NativeMessagingHosts", "edge"},
    {BrowserFamily::Firefox, "Software\\Mozilla\\NativeMessagingHosts", "firefox"},
}};

// "Software\Google\Chrome\NativeMessagingHosts\mosaikon.browser_host".
std::string NativeHostKeyPath(const NativeHostKey& key);
// The manifest the key names: in the settings file's folder.
std::string NativeHostManifestPath(const NativeHostKey& key, const BrowserMenuPlaces& places);

// Writes every browser's manifest (naming the host beside the executable as
// it is now) and then its key, so a key never names a missing manifest.
// False at the first manifest or key that could not be written.
bool RegisterNativeHosts(platform::RegistryStore& registry, const BrowserMenuPlaces& places);
// Removes the keys and then the manifests; what is already absent is no failure.
void RemoveNativeHosts(platform::RegistryStore& registry, const BrowserMenuPlaces& places);

// The settings sheet's OK on Windows: Internet Explorer's keys and pages as
// ApplyBrowserMenuEntries writes them (reporting their own failures); then
// the entries' switches in the settings file, which the host reads for the
// extension, and the host registered for every browser while any entry is on
// and removed when none is. A switch, manifest or key that cannot be written
// shows REGISTRY_ERROR_TEXT once. True when everything was written.
bool ApplyWindowsBrowserEntries(bool bLinkWanted, bool bSelectionWanted, bool bImageWanted,
                                platform::RegistryStore& registry, platform::ProfileSettings& settings,
                                const BrowserMenuPlaces& places, platform::DesktopServices& desktop);

} // namespace mosaikon::browsermenu
