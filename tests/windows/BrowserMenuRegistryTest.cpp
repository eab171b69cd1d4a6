// The browser-menu entries in the registry of Windows (here Wine's): the keys
// that ApplyBrowserMenuEntries leaves are read back with the registry's own
// calls, not through RegistryStore, and the pages are compared with the
// Linux fixtures, the executable's path replaced by a Windows path.

#include "app/browsermenu/BrowserMenu.h"
#include "platform/RegistryStore.h"
#include "platform/ScriptedDesktopServices.h"
#include "platform/TextCodec.h"
#include "platform/win/WideText.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>
#include <windows.h>

using namespace mosaikon::browsermenu;

namespace {

// The executable path the page fixtures were made for (CP932 bytes of
// "/opt/Mosaikon ソフト/表示 ツール/Mosaikon").
const std::string FIXTURE_EXECUTABLE = "/opt/Mosaikon \x83\x5C\x83\x74\x83\x67/\x95\x5C\x8E\xA6 "
                                       "\x83\x63\x81\x5B\x83\x8B/Mosaikon";
// The folders of the Windows executable (UTF-8, as the program's paths are):
// blanks, and "ソフト" and "表示", whose first characters end in the byte
// 0x5C, the backslash, in the CP932 of the pages and keys.
const std::string SOFT = "Mosaikon ソフト";
const std::string SHOW = "表示 ツール";

std::wstring W(const std::string& utf8) { return platform::win::Wide(utf8); }

// Key names and values are CP932, read and written here with code page 932
// named, whatever the system's ANSI code page.
std::wstring FromCp932(const std::string& cp932) { return W(platform::Cp932ToUtf8(cp932)); }
// The way back from the registry's wide text to the bytes that the tests compare. A zero inside
// the text is part of the comparison, so the length is taken from the string and not from a
// terminator.
std::string ToCp932(const std::wstring& wide) { return platform::Utf8ToCp932(platform::win::Utf8(wide)); }

// A file that cannot be opened gives a text with its path instead of an empty string, so a failed
// comparison names the missing file.
std::string ReadAnsiFile(const std::string& path) {
    const HANDLE file =
        ::CreateFileW(W(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "<missing " + path + ">";
    std::string content;
    char buffer[4096];
    DWORD got = 0;
    while (::ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) content.append(buffer, got);
    ::CloseHandle(file);
    return content;
}

// MOSAIKON_TEST_DATA is a string macro that the build must define as the folder of the test data.
std::string Fixture(const std::string& name) {
    return ReadAnsiFile(std::string(MOSAIKON_TEST_DATA) + "/browsermenu/" + name);
}

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again: "aXa" with "a" turned into "aa" gives "aaXaa". The searched text must not be
// empty, since an empty one is found at every position and the loop would not end.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The path below HKEY_CURRENT_USER, in CP932 like the key name in the table. It has to go through
// FromCp932 as a whole before a wide call, so that a 0x5C byte inside a double-byte character is
// not taken for a separator.
std::string KeyPath(const BrowserMenuEntry& entry) {
    return "SoftWare\\Microsoft\\Internet Explorer\\MenuExt\\" + std::string(entry.keyName);
}

// The two values of one entry as the registry returns them. The zeros stay when a value cannot be
// read, and a type of 0 is neither REG_SZ nor REG_DWORD, so the type checks then fail.
struct KeyValues {
    DWORD defaultType = 0;
    std::string defaultData; // with its terminating zero, as stored
    DWORD contextsType = 0;
    DWORD contextsSize = 0;
    DWORD contexts = 0;
};

// Nullopt means that the key itself does not open. A key that opens without its values still gives
// a KeyValues, with the defaults left in place of what is missing.
std::optional<KeyValues> ReadKey(const BrowserMenuEntry& entry) {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, FromCp932(KeyPath(entry)).c_str(), 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS)
        return std::nullopt;
    KeyValues values;
    // Room for 1024 characters including the zero; for a longer value the query fails and
    // defaultData stays empty.
    wchar_t data[1024];
    DWORD size = sizeof data;
    // The null name asks for the key's default value. The size comes back in bytes and counts the
    // stored zero: a one-character text takes 4 bytes, which gives 2 characters, the second being
    // the zero.
    if (::RegQueryValueExW(key, nullptr, nullptr, &values.defaultType, reinterpret_cast<BYTE*>(data),
                           &size) == ERROR_SUCCESS)
        values.defaultData = ToCp932(std::wstring(data, size / sizeof(wchar_t)));
    // Goes in as the room available and comes back as the size stored, which the test expects to
    // be 4.
    values.contextsSize = sizeof values.contexts;
    ::RegQueryValueExW(key, L"contexts", nullptr, &values.contextsType,
                       reinterpret_cast<BYTE*>(&values.contexts), &values.contextsSize);
    ::RegCloseKey(key);
    return values;
}

// Unlike ReadKey this takes any CP932 path, so it can also check the parent key or another
// spelling of the case.
bool KeyOpens(const std::string& path) {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, FromCp932(path).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    ::RegCloseKey(key);
    return true;
}

// Gives each test a folder tree with an executable path in it and a registry without the three
// entries. The entries live in the current user's registry and not in the temporary folder, so
// they have to be cleared separately.
class WindowsBrowserMenu : public testing::Test {
protected:
    WindowsBrowserMenu() {
        const std::string soft = m_folder.Path() + "\\" + SOFT;
        // CreateDirectoryW makes one level at a time, so the outer folder is created before the
        // inner one. No executable is put there; its path is only text for the pages and keys.
        m_places.m_strExecutableDirectory = soft + "\\" + SHOW;
        m_places.m_strExecutablePath = m_places.m_strExecutableDirectory + "\\Mosaikon.exe";
        m_places.m_strSettingsDirectory = m_folder.Path();
        ::CreateDirectoryW(W(soft).c_str(), nullptr);
        ::CreateDirectoryW(W(m_places.m_strExecutableDirectory).c_str(), nullptr);
        // An earlier run that was cut off never reached its destructor and may have left its keys
        // behind.
        Clear();
    }
    ~WindowsBrowserMenu() override { Clear(); }

    // The result is not checked, because a key that does not exist is the usual case. The parent
    // MenuExt key is left alone.
    static void Clear() {
        for (const BrowserMenuEntry& entry : BROWSER_MENU_ENTRIES)
            ::RegDeleteKeyW(HKEY_CURRENT_USER, FromCp932(KeyPath(entry)).c_str());
    }
    // The three flags are the wanted state and not a list of changes: false removes an entry that
    // is there.
    bool Apply(bool link, bool selection, bool image) {
        return ApplyBrowserMenuEntries(link, selection, image, m_registry, m_places, m_desktop);
    }
    // Pages lie beside the executable; the path is UTF-8 and needs converting before it is
    // compared with registry or page bytes.
    std::string PagePath(const BrowserMenuEntry& entry) const {
        return m_places.m_strExecutableDirectory + "\\" + std::string(entry.scriptFile);
    }
    // Asks through the program's own RegistryStore, in table order: link, selection, image.
    // Together with ReadKey this checks the same keys from both sides.
    std::vector<bool> Presence() const {
        std::vector<bool> present;
        for (const BrowserMenuEntry& entry : BROWSER_MENU_ENTRIES)
            present.push_back(IsBrowserMenuEntryPresent(entry, m_registry));
        return present;
    }

    TempFolder m_folder;
    BrowserMenuPlaces m_places;
    platform::RegistryStore m_registry;
    platform::ScriptedDesktopServices m_desktop;
};

TEST_F(WindowsBrowserMenu, WritesTheThreeKeysReadBackWithTheRegistryCalls) {
    ASSERT_TRUE(Apply(true, true, true));
    EXPECT_TRUE(m_desktop.Messages().empty());
    for (const BrowserMenuEntry& entry : BROWSER_MENU_ENTRIES) {
        SCOPED_TRACE(entry.scriptFile);
        const std::optional<KeyValues> values = ReadKey(entry);
        ASSERT_TRUE(values);
        // "file://" and the page's Windows path, no separator in between,
        // stored with its terminating zero.
        EXPECT_EQ(values->defaultType, static_cast<DWORD>(REG_SZ));
        // The zero is added as a one-character string, because a literal ending in \0 would lose
        // it on conversion to std::string.
        EXPECT_EQ(values->defaultData,
                  "file://" + platform::Utf8ToCp932(PagePath(entry)) + std::string(1, '\0'));
        EXPECT_EQ(values->defaultData.substr(0, 9), "file://C:");
        EXPECT_EQ(values->contextsType, static_cast<DWORD>(REG_DWORD));
        EXPECT_EQ(values->contextsSize, 4u);
        EXPECT_EQ(values->contexts, entry.contexts);
    }
    // Fixed numbers in addition to entry.contexts above: a wrong number in the table would agree
    // with itself there, but not here.
    EXPECT_EQ(ReadKey(BrowserMenuEntryOf(BrowserMenuKind::Link))->contexts, 0x20u);
    EXPECT_EQ(ReadKey(BrowserMenuEntryOf(BrowserMenuKind::Selection))->contexts, 0x10u);
    EXPECT_EQ(ReadKey(BrowserMenuEntryOf(BrowserMenuKind::Image))->contexts, 0x02u);
    // The registry compares names without regard to case.
    EXPECT_TRUE(KeyOpens("software\\microsoft\\internet explorer\\menuext\\" +
                         std::string(BrowserMenuEntryOf(BrowserMenuKind::Link).keyName)));
    EXPECT_EQ(Presence(), (std::vector<bool>{true, true, true}));
}

TEST_F(WindowsBrowserMenu, PagesMatchTheLinuxFixturesWithTheWindowsPath) {
    ASSERT_TRUE(Apply(true, true, true));
    for (const BrowserMenuEntry& entry : BROWSER_MENU_ENTRIES) {
        SCOPED_TRACE(entry.scriptFile);
        const std::string fixture = Fixture(std::string(entry.scriptFile));
        // Without this check a fixture lacking the path would pass through Replaced unchanged, and
        // the comparison would say nothing about the path.
        ASSERT_NE(fixture.find(FIXTURE_EXECUTABLE), std::string::npos);
        const std::string expected =
            Replaced(fixture, FIXTURE_EXECUTABLE, platform::Utf8ToCp932(m_places.m_strExecutablePath));
        const std::string page = ReadAnsiFile(PagePath(entry));
        EXPECT_EQ(page, expected);
        // Lines end in a bare line feed on Windows too. This also notices a fixture whose own line
        // ends were converted, which the comparison above would accept if the page had them as
        // well.
        EXPECT_EQ(page.find('\r'), std::string::npos);
    }
}

TEST_F(WindowsBrowserMenu, OnlySelectionLeavesExactlyItsKey) {
    // All three are set first, so that the second call has two existing keys to remove and one to
    // keep.
    ASSERT_TRUE(Apply(true, true, true));
    ASSERT_TRUE(Apply(false, true, false));
    EXPECT_EQ(Presence(), (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(ReadKey(BrowserMenuEntryOf(BrowserMenuKind::Link)));
    EXPECT_FALSE(ReadKey(BrowserMenuEntryOf(BrowserMenuKind::Image)));
    const std::optional<KeyValues> selection = ReadKey(BrowserMenuEntryOf(BrowserMenuKind::Selection));
    ASSERT_TRUE(selection);
    EXPECT_EQ(selection->contexts, 16u);
    // The kept key still points at the selection's own page.
    EXPECT_NE(selection->defaultData.find("\\mosaikon2.htm"), std::string::npos);
}

TEST_F(WindowsBrowserMenu, AllClearedDeletesTheKeysAndLeavesThePages) {
    ASSERT_TRUE(Apply(true, true, true));
    ASSERT_TRUE(Apply(false, false, false));
    EXPECT_EQ(Presence(), (std::vector<bool>{false, false, false}));
    for (const BrowserMenuEntry& entry : BROWSER_MENU_ENTRIES) {
        // Opening the key directly shows that it is gone, not merely emptied of its values.
        EXPECT_FALSE(KeyOpens(KeyPath(entry))) << entry.scriptFile;
        // The attributes are asked for only to learn whether the page still exists.
        EXPECT_NE(::GetFileAttributesW(W(PagePath(entry)).c_str()), INVALID_FILE_ATTRIBUTES)
            << entry.scriptFile;
    }
    // The menu-extension key itself stays; only the entries go.
    EXPECT_TRUE(KeyOpens("SoftWare\\Microsoft\\Internet Explorer\\MenuExt"));
}

TEST_F(WindowsBrowserMenu, TwiceTheSameGivesTheSameKeysAndPages) {
    ASSERT_TRUE(Apply(true, false, true));
    const std::string first = ReadAnsiFile(PagePath(BrowserMenuEntryOf(BrowserMenuKind::Image)));
    // Read before the second call and kept as a copy, so the later comparison is between two
    // separate states of the registry.
    const std::optional<KeyValues> before = ReadKey(BrowserMenuEntryOf(BrowserMenuKind::Link));
    ASSERT_TRUE(Apply(true, false, true));
    EXPECT_EQ(ReadAnsiFile(PagePath(BrowserMenuEntryOf(BrowserMenuKind::Image))), first);
    ASSERT_TRUE(before);
    EXPECT_EQ(ReadKey(BrowserMenuEntryOf(BrowserMenuKind::Link))->defaultData, before->defaultData);
    EXPECT_EQ(Presence(), (std::vector<bool>{true, false, true}));
}

TEST_F(WindowsBrowserMenu, KeyNamesAreStoredAsJapaneseText) {
    // The CP932 name of the table turns into its Unicode name, whatever the
    // system's ANSI code page, which the wide call finds.
    ASSERT_TRUE(Apply(false, true, false));
    HKEY key = nullptr;
    // The name is written out in Unicode and goes straight to the wide call, without FromCp932. A
    // conversion fault shared by program and test helper could cancel itself out in the other
    // tests, but not in this one.
    ASSERT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER,
                              L"SoftWare\\Microsoft\\Internet Explorer\\MenuExt\\Mosaikon\u3067\u9078\u629E"
                              L"\u7BC4\u56F2\u3092\u8868\u793A(&Q)",
                              0, KEY_READ, &key),
              ERROR_SUCCESS);
    ::RegCloseKey(key);
}

TEST_F(WindowsBrowserMenu, PageThatCannotBeWrittenIsReportedAndTheKeyStays) {
    // A folder where the page should be: the page cannot replace it.
    const BrowserMenuEntry& link = BrowserMenuEntryOf(BrowserMenuKind::Link);
    // The folder has to exist before Apply, and its name must be exactly the link page's path.
    ASSERT_TRUE(::CreateDirectoryW(W(PagePath(link)).c_str(), nullptr));
    // The call still returns true: a page that fails costs one message, but not the key.
    EXPECT_TRUE(Apply(true, true, false));
    EXPECT_EQ(m_desktop.Messages().size(), 1u);
    EXPECT_EQ(Presence(), (std::vector<bool>{true, true, false}));
    // The selection comes after the link in the table, so its finished page, recognised by the
    // closing script tag, shows that the failure did not end the work on the entries that follow.
    EXPECT_NE(ReadAnsiFile(PagePath(BrowserMenuEntryOf(BrowserMenuKind::Selection))).find("</SCRIPT>\n"),
              std::string::npos);
}

} // namespace
