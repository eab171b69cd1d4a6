/*
 * Keeps one on/off switch per menu entry in the settings and writes the manifest files through
 * which browsers find the native-messaging host. ApplyBrowserMenuEntries drives the rest: it
 * stores the switches first, then, if an entry is on, builds the list of manifest places and
 * writes one text to each. The host path is worked out anew on each such run, so applying the
 * settings again after the program has moved brings the manifests up to date.
 */
#include "app/browsermenu/BrowserExtension.h"

#include "platform/DesktopServices.h"
#include "platform/Files.h"
#include "platform/Settings.h"
#include "platform/SettingsSchema.h"

#include <nlohmann/json.hpp>

namespace mosaikon::browsermenu {
namespace {

// The parent folder is made first, since a browser's manifest folder may not exist yet; if that
// fails, no write is tried.
bool WriteManifest(const HostManifestPlace& place, const std::string& text) {
    return platform::CreateDirectories(platform::ParentOf(place.m_strPath)) &&
           platform::WriteFileAtomically(place.m_strPath, text);
}

} // namespace

// The trailing slash belongs to the origin: Chromium compares allowed_origins entries in exactly
// this form.
std::string ChromiumExtensionOrigin() {
    return "chrome-extension://" + std::string(CHROMIUM_EXTENSION_ID) + "/";
}

// These strings are keys in the settings file, so changing one makes a stored switch read as off.
std::string_view SwitchKey(const BrowserMenuEntry& entry) {
    switch (entry.kind) {
    case BrowserMenuKind::Link: return "BrowserMenuLink";
    case BrowserMenuKind::Selection: return "BrowserMenuSelection";
    case BrowserMenuKind::Image: break;
    }
    // Image leaves the switch by break and shares this return, which gives the function a value on
    // every path.
    return "BrowserMenuImage";
}

std::string_view MessageName(const BrowserMenuEntry& entry) {
    switch (entry.kind) {
    case BrowserMenuKind::Link: return "link";
    case BrowserMenuKind::Selection: return "selection";
    case BrowserMenuKind::Image: break;
    }
    return "image";
}

// A place is listed whether or not its browser is installed. An empty base folder leaves out its
// browsers, so the result can be empty, and callers must expect that.
std::vector<HostManifestPlace> HostManifestPlaces(const BrowserMenuPlaces& places) {
    const std::string file = std::string(HOST_NAME) + ".json";
    std::vector<HostManifestPlace> result;
    if (!places.m_strConfigDirectory.empty()) {
        result.push_back(
            {BrowserFamily::Chromium,
             platform::JoinPath(
                 platform::JoinPath(places.m_strConfigDirectory, "chromium/NativeMessagingHosts"), file)});
        result.push_back({BrowserFamily::GoogleChrome,
                          platform::JoinPath(platform::JoinPath(places.m_strConfigDirectory,
                                                                "google-chrome/NativeMessagingHosts"),
                                             file)});
    }
    if (!places.m_strHomeDirectory.empty())
        result.push_back(
            {BrowserFamily::Firefox,
             platform::JoinPath(
                 platform::JoinPath(places.m_strHomeDirectory, ".mozilla/native-messaging-hosts"), file)});
    return result;
}

std::string HostExecutablePath(const BrowserMenuPlaces& places) {
    return platform::JoinPath(places.m_strExecutableDirectory, HOST_EXECUTABLE);
}

std::string HostManifestText(BrowserFamily family, const std::string& hostPath) {
    nlohmann::ordered_json manifest = {
        {"name", HOST_NAME},
        {"description", "Mosaikon"},
        {"path", hostPath},
        {"type", "stdio"},
    };
    // The two families use different keys for the list of permitted callers. The braces make a
    // one-element JSON array, which the browsers require even for a single extension.
    if (family == BrowserFamily::Firefox)
        manifest["allowed_extensions"] = {FIREFOX_EXTENSION_ID};
    else
        manifest["allowed_origins"] = {ChromiumExtensionOrigin()};
    // A path that is not UTF-8 is written with replacement marks rather than
    // making the whole manifest fail; such a host cannot be found anyway.
    return manifest.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

bool IsBrowserMenuEntryPresent(const BrowserMenuEntry& entry, const platform::ProfileSettings& settings) {
    return settings.GetProfileInt(platform::settings::SECTION, std::string(SwitchKey(entry)), 0) != 0;
}

bool WriteBrowserMenuSwitches(bool bLinkWanted, bool bSelectionWanted, bool bImageWanted,
                              platform::ProfileSettings& settings) {
    // The order must match BROWSER_MENU_ENTRIES, because the loop pairs the two by index.
    const bool wanted[] = {bLinkWanted, bSelectionWanted, bImageWanted};
    for (std::size_t i = 0; i < BROWSER_MENU_ENTRIES.size(); ++i) {
        const BrowserMenuEntry& entry = BROWSER_MENU_ENTRIES[i];
        // Comparing on/off states avoids needless writes: a missing switch that is wanted off is
        // not created, and a stored 2 that is wanted on stays 2.
        if (IsBrowserMenuEntryPresent(entry, settings) == wanted[i]) continue;
        if (!settings.WriteProfileInt(platform::settings::SECTION, std::string(SwitchKey(entry)),
                                      wanted[i] ? 1 : 0))
            return false;
    }
    return true;
}

bool ApplyBrowserMenuEntries(bool bLinkWanted, bool bSelectionWanted, bool bImageWanted,
                             platform::ProfileSettings& settings, const BrowserMenuPlaces& places,
                             platform::DesktopServices& desktop) {
    const auto fail = [&desktop] {
        desktop.ShowMessage(std::string(REGISTRY_ERROR_TEXT), platform::MessageIcon::Warning);
        return false;
    };
    if (!WriteBrowserMenuSwitches(bLinkWanted, bSelectionWanted, bImageWanted, settings)) return fail();
    // With every entry off the manifests are neither written nor removed; the stored switches
    // alone turn the entries off.
    if (!bLinkWanted && !bSelectionWanted && !bImageWanted) return true;

    // The browsers start the host by these manifests: they name where it is now.
    const std::string host = HostExecutablePath(places);
    const std::vector<HostManifestPlace> manifests = HostManifestPlaces(places);
    // Without a place for a manifest no browser could start the host, so this counts as a failure
    // although the switches are already stored.
    if (manifests.empty()) return fail();
    for (const HostManifestPlace& place : manifests) {
        // Stops at the first manifest that cannot be written; those written before it stay.
        if (!WriteManifest(place, HostManifestText(place.family, host))) return fail();
    }
    return true;
}

} // namespace mosaikon::browsermenu
