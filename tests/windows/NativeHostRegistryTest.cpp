// The extension's host as Chrome, Edge and Firefox find it on Windows (here
// Wine's): the keys that the settings sheet's OK leaves are read back with the
// registry's own calls, the manifests they name byte for byte, the switches
// the host reads in the settings file's bytes.

#include "app/browsermenu/NativeHostRegistry.h"
#include "app/browsermenu/BrowserExtension.h"
#include "app/browsermenu/BrowserMenu.h"
#include "platform/Files.h"
#include "platform/RegistryStore.h"
#include "platform/ScriptedDesktopServices.h"
#include "platform/Settings.h"
#include "platform/win/WideText.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>
#include <windows.h>

using namespace mosaikon::browsermenu;

namespace {

// Runs ApplyWindowsBrowserEntries against the real current-user registry and a temporary folder,
// then checks what it left behind. The keys and files are read back mostly with plain Win32 calls,
// so a mistake in the program's own readers cannot hide one in its writers. Because the registry
// outlives a test, the fixture clears the keys both before and after it. Paths are held as UTF-8
// and pass through W just before a wide call. Expected manifests are spelled out here in full and
// compared byte for byte.
std::wstring W(const std::string& utf8) { return platform::win::Wide(utf8); }

// The order matters: tests pair index 0, 1, 2 with the tags chrome, edge, firefox and with the
// entries of NATIVE_HOST_KEYS. The paths are written out instead of taken from that table, so a
// change to the table shows up as a failure.
const wchar_t* const HOST_KEYS[] = {
    L"Software\\Google\\Chrome\\NativeMessagingHosts\\mosaikon.browser_host",
    L"Software\\Microsoft\\Edge\\NativeMessagingHosts\\mosaikon.browser_host",
    L"Software\\Mozilla\\NativeMessagingHosts\\mosaikon.browser_host",
};

// The key's default value as REG_SZ, without its terminating zero; nullopt
// when the key cannot be opened or the value is of another type.
std::optional<std::wstring> DefaultValue(const wchar_t* path) {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return std::nullopt;
    // Room for 2048 characters, while size counts bytes. A longer value makes the query fail, and
    // the result is then nullopt.
    wchar_t data[2048];
    DWORD size = sizeof data;
    DWORD type = 0;
    // The status is kept rather than tested at once, so that the key is closed on failure too.
    const LONG status =
        ::RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
    ::RegCloseKey(key);
    // At least one whole character is needed here, because back() below must not be called on an
    // empty string.
    if (status != ERROR_SUCCESS || type != REG_SZ || size < sizeof(wchar_t)) return std::nullopt;
    // Bytes become characters: "ab" stored with its zero is 6 bytes, so 3 characters, of which
    // pop_back leaves 2.
    std::wstring value(data, size / sizeof(wchar_t));
    if (value.back() != L'\0') return std::nullopt; // stored with its terminating zero
    value.pop_back();
    return value;
}

// False means that the key could not be opened for reading, whatever the reason.
bool KeyOpens(const wchar_t* path) {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    ::RegCloseKey(key);
    return true;
}

// Nullopt means the file could not be opened; an empty file gives an empty string instead. A
// folder of that name cannot be opened this way either. The bytes come back untranslated, so the
// tests can tell \r\n from \n.
std::optional<std::string> FileBytes(const std::wstring& path) {
    const HANDLE file =
        ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    std::string content;
    char buffer[4096];
    // ReadFile reports the end of the file as success with zero bytes, hence the second condition
    // of the loop.
    DWORD got = 0;
    while (::ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) content.append(buffer, got);
    ::CloseHandle(file);
    return content;
}

// A path inside a JSON string: its backslashes escaped.
std::string JsonPath(const std::string& path) {
    std::string escaped;
    // Going byte by byte works because UTF-8 never uses the backslash's value inside a longer
    // character. C:\a becomes C:\\a, and Japanese letters pass through unchanged.
    for (const char c : path) {
        if (c == '\\') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// The text expected for both Chrome and Edge. Indentation, member order and the plain \n line ends
// all count, as the comparison is exact.
std::string ChromiumManifest(const std::string& hostPath) {
    return "{\n"
           "  \"name\": \"mosaikon.browser_host\",\n"
           "  \"description\": \"Mosaikon\",\n"
           "  \"path\": \"" +
           JsonPath(hostPath) +
           "\",\n"
           "  \"type\": \"stdio\",\n"
           "  \"allowed_origins\": [\n"
           "    \"chrome-extension://ldgeejcieehgidbdehajcdilcipbiklb/\"\n"
           "  ]\n"
           "}\n";
}

// Differs from the Chromium text only in its last list, which names extension IDs instead of
// origins.
std::string FirefoxManifest(const std::string& hostPath) {
    return "{\n"
           "  \"name\": \"mosaikon.browser_host\",\n"
           "  \"description\": \"Mosaikon\",\n"
           "  \"path\": \"" +
           JsonPath(hostPath) +
           "\",\n"
           "  \"type\": \"stdio\",\n"
           "  \"allowed_extensions\": [\n"
           "    \"browser-menu@mosaikon\"\n"
           "  ]\n"
           "}\n";
}

class WindowsNativeHosts : public testing::Test {
protected:
    WindowsNativeHosts() {
        // Japanese, blanks and characters CP932 has not (é, 한): the key
        // names the manifest by its Unicode path.
        m_places.m_strExecutableDirectory = m_folder.Path() + "\\Mosaikon ソフト";
        // Only the folder is created below, not the program: the tests need the path as text. The
        // settings folder is not created either, so the files expected in it also show that the
        // code under test makes it.
        m_places.m_strExecutablePath = m_places.m_strExecutableDirectory + "\\Mosaikon.exe";
        m_places.m_strSettingsDirectory = m_folder.Path() + "\\設定 José 한";
        ::CreateDirectoryW(W(m_places.m_strExecutableDirectory).c_str(), nullptr);
        m_strIni = m_places.m_strSettingsDirectory + "\\Mosaikon.ini";
        // Removes what an interrupted earlier run may have left, since its destructor would not
        // have run.
        Clear();
    }
    ~WindowsNativeHosts() override { Clear(); }

    static void Clear() {
        // Deleting a key that is absent just fails, and the result is ignored, so this can run at
        // any time. Only the last key of the path goes; its parents stay.
        for (const wchar_t* key : HOST_KEYS) ::RegDeleteKeyW(HKEY_CURRENT_USER, key);
        platform::RegistryStore registry;
        for (const BrowserMenuEntry& entry : BROWSER_MENU_ENTRIES) registry.DeleteKey(MenuExtKeyPath(entry));
    }
    bool Apply(bool link, bool selection, bool image) {
        // Settings are opened anew for each call, so a second Apply starts from what the first
        // left in the file.
        platform::ProfileSettings settings(m_strIni);
        return ApplyWindowsBrowserEntries(link, selection, image, m_registry, settings, m_places, m_desktop);
    }
    std::string ManifestPath(const char* tag) const {
        return m_places.m_strSettingsDirectory + "\\mosaikon.browser_host." + tag + ".json";
    }
    // The placeholder keeps a missing file distinct from an empty one in comparisons and failure
    // messages.
    std::string IniBytes() const { return FileBytes(W(m_strIni)).value_or("<missing>"); }
    std::string HostPath() const { return m_places.m_strExecutableDirectory + "\\mosaikon-browser-host.exe"; }

    TempFolder m_folder;
    BrowserMenuPlaces m_places;
    std::string m_strIni;
    platform::RegistryStore m_registry;
    platform::ScriptedDesktopServices m_desktop;
};

TEST_F(WindowsNativeHosts, EachBrowserKeyNamesItsManifestBesideTheSettingsFile) {
    ASSERT_TRUE(Apply(true, false, false));
    EXPECT_TRUE(m_desktop.Messages().empty());
    const char* const tags[] = {"chrome", "edge", "firefox"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(tags[i]);
        EXPECT_EQ(DefaultValue(HOST_KEYS[i]), W(ManifestPath(tags[i])));
        const std::optional<std::string> manifest = FileBytes(W(ManifestPath(tags[i])));
        // Must stop the test here, because the next line dereferences the optional.
        ASSERT_TRUE(manifest);
        EXPECT_EQ(*manifest, i < 2 ? ChromiumManifest(HostPath()) : FirefoxManifest(HostPath()));
    }
    // The table's keys are the ones checked here.
    for (std::size_t i = 0; i < NATIVE_HOST_KEYS.size(); ++i)
        EXPECT_EQ(W(NativeHostKeyPath(NATIVE_HOST_KEYS[i])), HOST_KEYS[i]);
}

TEST_F(WindowsNativeHosts, ManifestsNameTheExtensionAsItsOwnManifestDoes) {
    // The Firefox ID is the one the extension's manifest declares.
    const std::optional<std::string> extension =
        FileBytes(W(std::string(MOSAIKON_TEST_DATA) + "/../../browser/extension/manifest.json"));
    ASSERT_TRUE(extension);
    // The quotes, the colon and the single blank are part of the search, so reformatting the
    // extension's manifest would fail this check.
    EXPECT_NE(extension->find("\"id\": \"" + std::string(FIREFOX_EXTENSION_ID) + "\""), std::string::npos);
    ASSERT_TRUE(Apply(false, false, true));
    EXPECT_NE(FileBytes(W(ManifestPath("firefox")))->find(std::string(FIREFOX_EXTENSION_ID)),
              std::string::npos);
}

TEST_F(WindowsNativeHosts, SwitchesForTheHostGoIntoTheSettingsFile) {
    ASSERT_TRUE(Apply(true, false, true));
    // Selection was never on, so it gets no line at all, rather than a 0.
    EXPECT_EQ(IniBytes(), "[Setting]\r\nBrowserMenuLink=1\r\nBrowserMenuImage=1\r\n");
    const platform::ProfileSettings settings(m_strIni);
    for (const BrowserMenuEntry& entry : BROWSER_MENU_ENTRIES)
        EXPECT_EQ(IsBrowserMenuEntryPresent(entry, settings), entry.kind != BrowserMenuKind::Selection);
    // Internet Explorer's keys as before.
    EXPECT_TRUE(IsBrowserMenuEntryPresent(BrowserMenuEntryOf(BrowserMenuKind::Link), m_registry));
    EXPECT_FALSE(IsBrowserMenuEntryPresent(BrowserMenuEntryOf(BrowserMenuKind::Selection), m_registry));
    EXPECT_TRUE(IsBrowserMenuEntryPresent(BrowserMenuEntryOf(BrowserMenuKind::Image), m_registry));
}

TEST_F(WindowsNativeHosts, AllSwitchedOffRemovesKeysAndManifests) {
    // Everything is switched on first, so that the second call has keys and manifests to remove.
    ASSERT_TRUE(Apply(true, true, true));
    ASSERT_TRUE(Apply(false, false, false));
    EXPECT_TRUE(m_desktop.Messages().empty());
    for (const wchar_t* key : HOST_KEYS) EXPECT_FALSE(KeyOpens(key));
    for (const char* tag : {"chrome", "edge", "firefox"})
        EXPECT_FALSE(FileBytes(W(ManifestPath(tag)))) << tag;
    // The browsers' own keys above ours stay.
    EXPECT_TRUE(KeyOpens(L"Software\\Google\\Chrome\\NativeMessagingHosts"));
    // Switches that were on before are written as 0, not dropped from the file.
    EXPECT_EQ(IniBytes(),
              "[Setting]\r\nBrowserMenuLink=0\r\nBrowserMenuSelection=0\r\nBrowserMenuImage=0\r\n");
    for (const BrowserMenuEntry& entry : BROWSER_MENU_ENTRIES)
        EXPECT_FALSE(IsBrowserMenuEntryPresent(entry, m_registry));
}

TEST_F(WindowsNativeHosts, NothingOnAndNothingBeforeWritesNothing) {
    ASSERT_TRUE(Apply(false, false, false));
    // With no switch on and no earlier file, not even the settings file is created.
    EXPECT_FALSE(FileBytes(W(m_strIni)));
    for (const wchar_t* key : HOST_KEYS) EXPECT_FALSE(KeyOpens(key));
}

TEST_F(WindowsNativeHosts, TwiceTheSameGivesTheSameBytes) {
    ASSERT_TRUE(Apply(false, true, false));
    const std::optional<std::string> manifest = FileBytes(W(ManifestPath("edge")));
    const std::string ini = IniBytes();
    // This run meets existing keys, manifests and settings, where the first one started from
    // nothing.
    ASSERT_TRUE(Apply(false, true, false));
    EXPECT_EQ(FileBytes(W(ManifestPath("edge"))), manifest);
    EXPECT_EQ(IniBytes(), ini);
    EXPECT_EQ(DefaultValue(HOST_KEYS[1]), W(ManifestPath("edge")));
}

TEST_F(WindowsNativeHosts, ManifestThatCannotBeWrittenIsReportedAndNamedByNoKey) {
    // A folder where Chrome's manifest should be: the file cannot replace it.
    ASSERT_TRUE(platform::CreateDirectories(ManifestPath("chrome")));
    EXPECT_FALSE(Apply(true, false, false));
    // One message for the whole call. The count is asserted because the next line reads element 0.
    ASSERT_EQ(m_desktop.Messages().size(), 1u);
    EXPECT_EQ(m_desktop.Messages()[0].text, std::string(mosaikon::REGISTRY_ERROR_TEXT));
    // Edge's and Firefox's keys must be absent too, although only Chrome's manifest was blocked.
    for (const wchar_t* key : HOST_KEYS) EXPECT_FALSE(KeyOpens(key));
    // Internet Explorer's entry is written all the same.
    EXPECT_TRUE(IsBrowserMenuEntryPresent(BrowserMenuEntryOf(BrowserMenuKind::Link), m_registry));
}

} // namespace
