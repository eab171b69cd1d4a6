/*
 * Registers menu entries as registry keys, each pointing to a script page on disk that carries the
 * program's path. ApplyBrowserMenuEntries deletes the keys of all entries, picks one folder, then
 * creates the key, its values and the page for each wanted entry. The folders come from a
 * BrowserMenuPlaces value, which RunningProgramPlaces fills for the running program. Paths stay in
 * native encoding until they go into a page or an address, where they become CP932.
 */
#include "app/browsermenu/BrowserMenu.h"

#include "platform/DesktopServices.h"
#include "platform/Files.h"
#include "platform/RegistryStore.h"
#include "platform/Settings.h"
#include "platform/TextCodec.h"

namespace mosaikon::browsermenu {
namespace {

// Writes one page into folder; the settings folder is made when it is missing.
bool WritePageInto(const BrowserMenuEntry& entry, const std::string& folder, const BrowserMenuPlaces& places,
                   platform::DesktopServices& desktop) {
    // Only the settings folder is created on demand. The result is not checked here, because a
    // folder that is still missing makes the write below fail and show the message.
    if (folder == places.m_strSettingsDirectory && !platform::DirectoryExists(folder))
        platform::CreateDirectories(folder);
    const std::string page = MenuScriptText(entry, platform::NativeToCp932(places.m_strExecutablePath));
    if (!platform::WriteFileAtomically(platform::JoinPath(folder, entry.scriptFile), page)) {
        desktop.ShowMessage(std::string(SCRIPT_ERROR_TEXT), platform::MessageIcon::Warning);
        return false;
    }
    return true;
}

} // namespace

const BrowserMenuEntry& BrowserMenuEntryOf(BrowserMenuKind kind) {
    for (const BrowserMenuEntry& entry : BROWSER_MENU_ENTRIES) {
        if (entry.kind == kind) return entry;
    }
    // A kind not in the table gets the first entry, so the returned reference is always valid.
    return BROWSER_MENU_ENTRIES.front();
}

std::string MenuExtKeyPath(const BrowserMenuEntry& entry) {
    std::string path(MENU_EXT_KEY);
    path += '\\';
    path += entry.keyName;
    return path;
}

BrowserMenuPlaces RunningProgramPlaces() {
    BrowserMenuPlaces places;
    places.m_strExecutableDirectory = platform::ExecutableDirectory();
    places.m_strExecutablePath = platform::ExecutablePath();
    // Pages need a program path to name, so one is put together from the folder when the platform
    // reports none.
    if (places.m_strExecutablePath.empty())
        places.m_strExecutablePath = platform::JoinPath(places.m_strExecutableDirectory, "Mosaikon");
    places.m_bBesideExecutable = platform::KeepsFilesBesideItself(places.m_strExecutableDirectory);
    places.m_strSettingsDirectory = platform::ParentOf(platform::SettingsFilePath());
#ifndef _WIN32
    // where the browsers look for the extension's host
    places.m_strHomeDirectory = platform::HomeDirectory();
    places.m_strConfigDirectory = platform::UserConfigDirectory();
#endif
    return places;
}

// Checks the disk at the time of the call, so two calls can differ if write access changes. Code
// that writes a page and its address should ask once and pass the folder on.
std::string ScriptPageDirectory(const BrowserMenuPlaces& places) {
    return places.m_bBesideExecutable && platform::IsWritableDirectory(places.m_strExecutableDirectory)
               ? places.m_strExecutableDirectory
               : places.m_strSettingsDirectory;
}

std::string ScriptPageAddress(const BrowserMenuEntry& entry, const std::string& folder) {
    return "file://" + platform::NativeToCp932(platform::JoinPath(folder, entry.scriptFile));
}

bool IsBrowserMenuEntryPresent(const BrowserMenuEntry& entry, const platform::RegistryStore& registry) {
    // Only the key's existence counts; its values and the page it names are not looked at.
    return registry.KeyExists(MenuExtKeyPath(entry));
}

bool WriteMenuScript(const BrowserMenuEntry& entry, const BrowserMenuPlaces& places,
                     platform::DesktopServices& desktop) {
    return WritePageInto(entry, ScriptPageDirectory(places), places, desktop);
}

bool ApplyBrowserMenuEntries(bool bLinkWanted, bool bSelectionWanted, bool bImageWanted,
                             platform::RegistryStore& registry, const BrowserMenuPlaces& places,
                             platform::DesktopServices& desktop) {
    // Whatever the boxes say, all three go first; an absent key is no failure.
    for (const BrowserMenuEntry& entry : BROWSER_MENU_ENTRIES) registry.DeleteKey(MenuExtKeyPath(entry));

    // One folder for every page of this run, so each key names its page.
    const std::string folder = ScriptPageDirectory(places);
    // Paired by index with BROWSER_MENU_ENTRIES, so both must keep the order link, selection,
    // image.
    const bool wanted[] = {bLinkWanted, bSelectionWanted, bImageWanted};
    for (std::size_t i = 0; i < BROWSER_MENU_ENTRIES.size(); ++i) {
        if (!wanted[i]) continue;
        const BrowserMenuEntry& entry = BROWSER_MENU_ENTRIES[i];
        const std::string key = MenuExtKeyPath(entry);
        // A failure ends the run: entries made earlier in the loop stay, and later ones remain
        // deleted.
        if (!registry.CreateKey(key)) {
            desktop.ShowMessage(std::string(REGISTRY_ERROR_TEXT), platform::MessageIcon::Warning);
            return false;
        }
        registry.SetStringValue(key, "", ScriptPageAddress(entry, folder));
        registry.SetDwordValue(key, std::string(CONTEXTS_VALUE), entry.contexts);
        // WritePageInto shows its own message on failure; the loop then goes on to the next entry.
        WritePageInto(entry, folder, places, desktop);
    }
    return true;
}

} // namespace mosaikon::browsermenu
