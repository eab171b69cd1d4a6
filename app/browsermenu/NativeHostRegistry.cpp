/*
 * Carries the menu entries chosen in the settings sheet to Internet Explorer's keys, the settings
 * file's switches and the native-messaging hosts of Chrome, Edge and Firefox.
 * ApplyWindowsBrowserEntries drives the rest. Registering and removing walk the same table and
 * build their paths with the same two helpers, so removal finds what registration wrote as long as
 * the settings folder is unchanged.
 */
#include "app/browsermenu/NativeHostRegistry.h"

#include "app/browsermenu/BrowserMenu.h"
#include "platform/DesktopServices.h"
#include "platform/Files.h"
#include "platform/RegistryStore.h"
#include "platform/Settings.h"

namespace mosaikon::browsermenu {

std::string NativeHostKeyPath(const NativeHostKey& key) {
    std::string path(key.hostsKey);
    path += '\\';
    path += HOST_NAME;
    return path;
}

// The three manifests share one folder, so the tag keeps them from overwriting each other.
std::string NativeHostManifestPath(const NativeHostKey& key, const BrowserMenuPlaces& places) {
    std::string name(HOST_NAME);
    name += '.';
    name += key.manifestTag;
    name += ".json";
    return platform::JoinPath(places.m_strSettingsDirectory, name);
}

bool RegisterNativeHosts(platform::RegistryStore& registry, const BrowserMenuPlaces& places) {
    const std::string host = HostExecutablePath(places);
    for (const NativeHostKey& key : NATIVE_HOST_KEYS) {
        const std::string manifest = NativeHostManifestPath(key, places);
        const std::string keyPath = NativeHostKeyPath(key);
        // The chain stops at the first failure, and browsers handled earlier in the loop stay
        // registered.
        if (!platform::WriteFileAtomically(manifest, HostManifestText(key.family, host)) ||
            !registry.CreateKey(keyPath) || !registry.SetUtf8StringValue(keyPath, "", manifest))
            return false;
    }
    return true;
}

void RemoveNativeHosts(platform::RegistryStore& registry, const BrowserMenuPlaces& places) {
    // All keys go before any manifest, so no remaining key names a deleted file.
    for (const NativeHostKey& key : NATIVE_HOST_KEYS) registry.DeleteKey(NativeHostKeyPath(key));
    for (const NativeHostKey& key : NATIVE_HOST_KEYS)
        platform::RemoveFile(NativeHostManifestPath(key, places));
}

bool ApplyWindowsBrowserEntries(bool bLinkWanted, bool bSelectionWanted, bool bImageWanted,
                                platform::RegistryStore& registry, platform::ProfileSettings& settings,
                                const BrowserMenuPlaces& places, platform::DesktopServices& desktop) {
    // The result is held, not returned at once, so a failure here does not keep the other browsers
    // from being set up.
    const bool menuWritten =
        ApplyBrowserMenuEntries(bLinkWanted, bSelectionWanted, bImageWanted, registry, places, desktop);
    // The settings file's folder may not be there yet (a first start that has not closed).
    bool hostWritten = platform::CreateDirectories(places.m_strSettingsDirectory) &&
                       WriteBrowserMenuSwitches(bLinkWanted, bSelectionWanted, bImageWanted, settings);
    // If the switches were not saved, the host registration stays as it was.
    if (hostWritten) {
        if (bLinkWanted || bSelectionWanted || bImageWanted)
            hostWritten = RegisterNativeHosts(registry, places);
        else
            RemoveNativeHosts(registry, places);
    }
    if (!hostWritten) desktop.ShowMessage(std::string(REGISTRY_ERROR_TEXT), platform::MessageIcon::Warning);
    return menuWritten && hostWritten;
}

} // namespace mosaikon::browsermenu
