/*
 * Tests the entries added to Internet Explorer's context menu: the table describing them, the
 * script page behind each, and the step that turns the chosen boxes into registry keys and page
 * files. ENTRY_CASES drives both the table tests and the page tests. The fixtures pin the pages'
 * bytes, so the applying tests can build their expected pages with MenuScriptText itself. Those
 * tests share ApplyEntries, which keeps the registry file and folders in one temporary folder; its
 * flags run link, selection, image. A registry failure ends the run with false, while a page
 * failure is reported and the run goes on.
 */
#include "app/browsermenu/BrowserMenu.h"

#include "app/MosaikonTexts.h"

#include "platform/RegistryStore.h"
#include "platform/ScriptedDesktopServices.h"
#include "platform/TextCodec.h"
#include "tests/app/browsermenu/BrowserMenuFixtures.h"
#include "tests/support/DesktopPrinters.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace mosaikon::browsermenu {

// It stands in the enum's own namespace so that GoogleTest finds it by argument-dependent lookup.
// The words also become parts of test names through PrintToString below, so they must hold nothing
// but letters, digits and underscores.
inline void PrintTo(BrowserMenuKind kind, std::ostream* os) {
    switch (kind) {
    case BrowserMenuKind::Link: *os << "Link"; return;
    case BrowserMenuKind::Selection: *os << "Selection"; return;
    case BrowserMenuKind::Image: *os << "Image"; return;
    }
    *os << "BrowserMenuKind(" << static_cast<int>(kind) << ")";
}

} // namespace mosaikon::browsermenu

using namespace mosaikon::browsermenu;
using platform::MessageIcon;
using platform::ScriptedDesktopServices;

namespace {

using Shown = ScriptedDesktopServices::Shown;

// The executable path the page fixtures were made for.
const std::string FIXTURE_EXECUTABLE = "/opt/Mosaikon ソフト/表示 ツール/Mosaikon";

// The wording tells the two failures apart: this one comes with a result of false and ends the
// run, while SCRIPT_ERROR leaves the remaining entries to be done.
const Shown REGISTRY_ERROR{"レジストリの登録に失敗しました。", MessageIcon::Warning};
const Shown SCRIPT_ERROR{"HTMファイルの出力に失敗しました。", MessageIcon::Warning};

std::size_t CountOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    // The search goes on behind each match, so overlapping matches count once. The part must not
    // be empty: the position would then stand still and the loop would not end.
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// ---- the table -------------------------------------------------------------

struct EntryCase {
    BrowserMenuKind kind;
    // Written in UTF-8 like the rest of this source and converted before comparing, since the
    // table holds the CP932 bytes that go into the registry.
    const char* keyNameUtf8;
    // Stored as the key's DWORD "contexts"; each of the three entries has a single bit of its own:
    // 32, 16 or 2.
    std::uint32_t contexts;
    const char* scriptFile;
};
// This is no recursion: the inner call gets a BrowserMenuKind and reaches the overload in
// mosaikon::browsermenu through argument-dependent lookup.
void PrintTo(const EntryCase& c, std::ostream* os) { PrintTo(c.kind, os); }

const EntryCase ENTRY_CASES[] = {
    {BrowserMenuKind::Link, "MosaikonでURLを表示(&U)", 32, "mosaikon1.htm"},
    {BrowserMenuKind::Selection, "Mosaikonで選択範囲を表示(&Q)", 16, "mosaikon2.htm"},
    {BrowserMenuKind::Image, "Mosaikonで画像のURLを表示(&M)", 2, "mosaikon3.htm"},
};

// The plain TESTs below use the same name but form a suite of their own, because the instantiated
// one is called Table/BrowserMenuTable.
class BrowserMenuTable : public testing::TestWithParam<EntryCase> {};

TEST_P(BrowserMenuTable, HoldsTheEntry) {
    const BrowserMenuEntry& entry = BrowserMenuEntryOf(GetParam().kind);
    EXPECT_EQ(entry.kind, GetParam().kind);
    EXPECT_EQ(entry.keyName, platform::Utf8ToCp932(GetParam().keyNameUtf8));
    EXPECT_EQ(entry.contexts, GetParam().contexts);
    EXPECT_EQ(entry.scriptFile, GetParam().scriptFile);
    // The expected path is compared byte for byte, so "SoftWare" has to keep this spelling even
    // though Windows ignores case in key names.
    EXPECT_EQ(MenuExtKeyPath(entry), "SoftWare\\Microsoft\\Internet Explorer\\MenuExt\\" +
                                         platform::Utf8ToCp932(GetParam().keyNameUtf8));
}

INSTANTIATE_TEST_SUITE_P(Table, BrowserMenuTable, testing::ValuesIn(ENTRY_CASES),
                         [](const testing::TestParamInfo<EntryCase>& tested) {
                             // Names the instances by kind, for example
                             // Table/BrowserMenuTable.HoldsTheEntry/Link, so that a filter can
                             // pick one entry. The kinds must stay distinct within ENTRY_CASES,
                             // since GoogleTest refuses duplicate names.
                             return testing::PrintToString(tested.param.kind);
                         });

// The settings page's boxes name the entries as the browser's menu does, the
// image box without the key's "(&M)": the CP932 keys and the page's UTF-8
// texts are kept apart, so they are held to each other here.
TEST(BrowserMenuTable, KeysReadAsTheSettingsPageBoxes) {
    EXPECT_EQ(BrowserMenuEntryOf(BrowserMenuKind::Link).keyName,
              platform::Utf8ToCp932(mosaikon::SETUP_MENU_LINK));
    EXPECT_EQ(BrowserMenuEntryOf(BrowserMenuKind::Selection).keyName,
              platform::Utf8ToCp932(mosaikon::SETUP_MENU_SELECTION));
    EXPECT_EQ(BrowserMenuEntryOf(BrowserMenuKind::Image).keyName,
              platform::Utf8ToCp932(std::string(mosaikon::SETUP_MENU_IMAGE) + "(&M)"));
}

TEST(BrowserMenuTable, IsInTheOrderLinkSelectionImage) {
    // Other tests lean on this order too: a registry failure leaves out the entries that come
    // later in the table. The size is asserted first because the lines below index the table.
    ASSERT_EQ(BROWSER_MENU_ENTRIES.size(), 3u);
    EXPECT_EQ(BROWSER_MENU_ENTRIES[0].kind, BrowserMenuKind::Link);
    EXPECT_EQ(BROWSER_MENU_ENTRIES[1].kind, BrowserMenuKind::Selection);
    EXPECT_EQ(BROWSER_MENU_ENTRIES[2].kind, BrowserMenuKind::Image);
}

// ---- the pages -------------------------------------------------------------

class MenuScriptPage : public testing::TestWithParam<EntryCase> {};

TEST_P(MenuScriptPage, MatchesItsFixtureByteForByte) {
    const std::string expected = Fixture(GetParam().scriptFile);
    // The fixtures themselves: CP932 without a byte-order mark, LF only, closing LF.
    ASSERT_FALSE(expected.starts_with("\xEF\xBB\xBF"));
    ASSERT_EQ(expected.find('\r'), std::string::npos);
    ASSERT_TRUE(expected.ends_with("</SCRIPT>\n"));
    // Checks that the fixture was made for this path; otherwise the comparison below would fail
    // without telling why.
    ASSERT_NE(expected.find(platform::Utf8ToCp932(FIXTURE_EXECUTABLE)), std::string::npos);

    const BrowserMenuEntry& entry = BrowserMenuEntryOf(GetParam().kind);
    // The path is handed over in CP932 already and goes into the page in that encoding.
    EXPECT_EQ(MenuScriptText(entry, platform::Utf8ToCp932(FIXTURE_EXECUTABLE)), expected);
}

TEST_P(MenuScriptPage, QuotesTheExecutableAsAVbscriptString) {
    // A Windows path holds no quote or control character; another system's may.
    const BrowserMenuEntry& entry = BrowserMenuEntryOf(GetParam().kind);
    // In a VBScript string a quote is written twice, and a line break cannot stand inside one. So
    // a"b becomes a""b, and at the line feed the string is closed, joined with chr(10) and opened
    // again. The chr(&H22) at either end puts quotes around the path when the script runs, which
    // keeps a path with blanks in one piece.
    const std::string page = MenuScriptText(entry, "/opt/a\"b\nc/Mosaikon");
    EXPECT_NE(
        page.find("WshShell.Run(chr(&H22) & \"/opt/a\"\"b\" & chr(10) & \"c/Mosaikon\" & chr(&H22) & \" \" & "
                  "QuoteArgument("),
        std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Pages, MenuScriptPage, testing::ValuesIn(ENTRY_CASES),
                         [](const testing::TestParamInfo<EntryCase>& tested) {
                             return testing::PrintToString(tested.param.kind);
                         });

// ---- applying the settings -------------------------------------------------

// An executable folder with blanks and Japanese characters (two of them with a
// 0x5C second byte), a registry file and a settings folder, all temporary.
class ApplyEntries : public testing::Test {
protected:
    // The store is given a path whose folder does not exist yet; the constructor's body creates it
    // before any test applies something.
    ApplyEntries() : m_registry(m_folder / "settings/Mosaikon.reg") {
        m_places.m_strExecutableDirectory = m_folder / "Mosaikon ソフト 表示";
        m_places.m_strExecutablePath = m_places.m_strExecutableDirectory + "/Mosaikon";
        m_places.m_strSettingsDirectory = m_folder / "settings";
        // The program folder has to exist and be writable, or the pages would go to the settings
        // folder and Page and PageFiles would look in the wrong place.
        std::filesystem::create_directories(m_places.m_strExecutableDirectory);
        std::filesystem::create_directories(m_places.m_strSettingsDirectory);
    }

    bool Apply(bool link, bool selection, bool image) {
        return ApplyBrowserMenuEntries(link, selection, image, m_registry, m_places, m_desktop);
    }
    std::string Page(const char* name) const {
        return ReadFile(m_places.m_strExecutableDirectory + "/" + name);
    }
    // Uses the tested generator itself, so a comparison with it shows which page landed where and
    // for which executable, not that the text is right; MenuScriptPage covers that.
    std::string ExpectedPage(BrowserMenuKind kind) const {
        return MenuScriptText(BrowserMenuEntryOf(kind), platform::Utf8ToCp932(m_places.m_strExecutablePath));
    }
    bool Present(BrowserMenuKind kind) const {
        return IsBrowserMenuEntryPresent(BrowserMenuEntryOf(kind), m_registry);
    }
    // Has the same order as the arguments of Apply, so a test can compare it directly with the
    // flags it passed.
    std::vector<bool> Presence() const {
        return {Present(BrowserMenuKind::Link), Present(BrowserMenuKind::Selection),
                Present(BrowserMenuKind::Image)};
    }
    std::vector<std::string> PageFiles() const {
        std::vector<std::string> pages;
        for (const std::string& name : EntriesOf(m_places.m_strExecutableDirectory)) {
            // The filter leaves aside whatever else the folder holds, so the tests can compare the
            // result with a plain list of page names.
            if (name.ends_with(".htm")) pages.push_back(name);
        }
        return pages;
    }
    // No file is no key: nothing is written while nothing changes.
    std::size_t SectionsInRegistryFile() const {
        if (!std::filesystem::exists(m_registry.Path())) return 0;
        // Each key has one bracketed heading in the file, so this also counts keys that Presence
        // does not ask for, such as a stray or doubled one.
        return CountOf(ReadFile(m_registry.Path()), "[HKEY_CURRENT_USER\\");
    }

    // Must stay ahead of m_registry, whose path is built from it, as members are initialized in
    // the order of declaration.
    TempFolder m_folder;
    BrowserMenuPlaces m_places;
    platform::RegistryStore m_registry;
    ScriptedDesktopServices m_desktop;
};

TEST_F(ApplyEntries, OnlySelectionGivesOneKeyNamingItsPage) {
    EXPECT_TRUE(Apply(false, true, false));

    const std::string key = MenuExtKeyPath(BrowserMenuEntryOf(BrowserMenuKind::Selection));
    // Together with Presence this shows that the one key in the file is the selection's and that
    // no parent key got a section of its own.
    EXPECT_EQ(SectionsInRegistryFile(), 1u);
    EXPECT_EQ(Presence(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(m_registry.GetDwordValue(key, "contexts"), 16u);
    // No separator between "file://" and the path; blanks and Japanese as they are.
    EXPECT_EQ(m_registry.GetStringValue(key, ""),
              platform::Utf8ToCp932("file://" + m_folder.Path() + "/Mosaikon ソフト 表示/mosaikon2.htm"));
    EXPECT_EQ(PageFiles(), (std::vector<std::string>{"mosaikon2.htm"}));
    EXPECT_EQ(Page("mosaikon2.htm"), ExpectedPage(BrowserMenuKind::Selection));
    // Success is silent: the desktop recorded no event of any kind.
    EXPECT_TRUE(m_desktop.Events().empty());
}

struct ChoiceCase {
    const char* name;
    bool link, selection, image;
};
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

// ApplyEntries already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class ApplyChoices : public ApplyEntries, public testing::WithParamInterface<ChoiceCase> {};

TEST_P(ApplyChoices, KeysFollowTheBoxesAndEachWantedPageIsWritten) {
    const ChoiceCase& choice = GetParam();
    EXPECT_TRUE(Apply(choice.link, choice.selection, choice.image));
    EXPECT_EQ(Presence(), (std::vector<bool>{choice.link, choice.selection, choice.image}));
    // The flags add up as 0 or 1, so "LinkAndImage" expects 1 + 0 + 1 = 2 sections. The cast of
    // the first makes the sum a size_t, like the count.
    EXPECT_EQ(SectionsInRegistryFile(), std::size_t(choice.link) + choice.selection + choice.image);
    std::vector<std::string> pages;
    for (const BrowserMenuEntry& entry : BROWSER_MENU_ENTRIES) {
        SCOPED_TRACE(entry.scriptFile);
        const bool wanted = entry.kind == BrowserMenuKind::Link        ? choice.link
                            : entry.kind == BrowserMenuKind::Selection ? choice.selection
                                                                       : choice.image;
        // An entry that is not wanted needs no check here: Presence above and the list of pages
        // below already fail if its key or page exists.
        if (!wanted) continue;
        pages.emplace_back(entry.scriptFile);
        EXPECT_EQ(m_registry.GetDwordValue(MenuExtKeyPath(entry), "contexts"), entry.contexts);
        EXPECT_EQ(m_registry.GetStringValue(MenuExtKeyPath(entry), ""),
                  ScriptPageAddress(entry, m_places.m_strExecutableDirectory));
        // Page takes a C string; the temporary std::string behind it lives until the whole
        // expression is done.
        EXPECT_EQ(Page(std::string(entry.scriptFile).c_str()), ExpectedPage(entry.kind));
    }
    EXPECT_EQ(PageFiles(), pages);
    EXPECT_TRUE(m_desktop.Events().empty());
}

// The last argument turns each name into part of a test name, so the names must be distinct and
// hold no blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(Table, ApplyChoices,
                         testing::Values(ChoiceCase{"None", false, false, false},
                                         ChoiceCase{"Link", true, false, false},
                                         ChoiceCase{"Image", false, false, true},
                                         ChoiceCase{"LinkAndImage", true, false, true},
                                         ChoiceCase{"All", true, true, true}),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(ApplyEntries, AllClearedRemovesTheKeysAndLeavesThePages) {
    ASSERT_TRUE(Apply(true, true, true));
    // Read before the boxes are cleared, so that the second run can be shown to leave the bytes
    // alone.
    const std::string pages[] = {Page("mosaikon1.htm"), Page("mosaikon2.htm"), Page("mosaikon3.htm")};

    EXPECT_TRUE(Apply(false, false, false));
    EXPECT_EQ(Presence(), (std::vector<bool>{false, false, false}));
    // Removing the last key keeps the file, with its header and the blank line after it.
    EXPECT_EQ(ReadFile(m_registry.Path()), "REGEDIT4\r\n\r\n");
    EXPECT_EQ(PageFiles(), (std::vector<std::string>{"mosaikon1.htm", "mosaikon2.htm", "mosaikon3.htm"}));
    EXPECT_EQ(Page("mosaikon1.htm"), pages[0]);
    EXPECT_EQ(Page("mosaikon2.htm"), pages[1]);
    EXPECT_EQ(Page("mosaikon3.htm"), pages[2]);
}

TEST_F(ApplyEntries, TwiceTheSameGivesIdenticalFiles) {
    ASSERT_TRUE(Apply(true, false, true));
    const std::string registry = ReadFile(m_registry.Path());
    const std::string link = Page("mosaikon1.htm");
    const std::string image = Page("mosaikon3.htm");

    ASSERT_TRUE(Apply(true, false, true));
    // A repeated run must neither add a second section for a key nor change the order of the
    // sections.
    EXPECT_EQ(ReadFile(m_registry.Path()), registry);
    EXPECT_EQ(Page("mosaikon1.htm"), link);
    EXPECT_EQ(Page("mosaikon3.htm"), image);
    EXPECT_EQ(PageFiles(), (std::vector<std::string>{"mosaikon1.htm", "mosaikon3.htm"}));
}

TEST_F(ApplyEntries, PagesMatchTheFixturesForTheFixtureExecutable) {
    // Only the path written into the pages changes; the folder they are written to stays the
    // temporary one, so nothing touches the fixture's /opt path.
    m_places.m_strExecutablePath = FIXTURE_EXECUTABLE;
    ASSERT_TRUE(Apply(true, true, true));
    EXPECT_EQ(Page("mosaikon1.htm"), Fixture("mosaikon1.htm"));
    EXPECT_EQ(Page("mosaikon2.htm"), Fixture("mosaikon2.htm"));
    EXPECT_EQ(Page("mosaikon3.htm"), Fixture("mosaikon3.htm"));
}

TEST_F(ApplyEntries, UnwritablePageIsReportedAndTheOthersAreStillWritten) {
    // A folder in the way of the first page.
    std::filesystem::create_directory(m_places.m_strExecutableDirectory + "/mosaikon1.htm");

    // A page that cannot be written does not make the result false; the message is the sole sign
    // of it.
    EXPECT_TRUE(Apply(true, true, true));
    EXPECT_EQ(m_desktop.Messages(), (std::vector<Shown>{SCRIPT_ERROR}));
    // The link's key is there even though its page could not be written.
    EXPECT_EQ(Presence(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(Page("mosaikon2.htm"), ExpectedPage(BrowserMenuKind::Selection));
    EXPECT_EQ(Page("mosaikon3.htm"), ExpectedPage(BrowserMenuKind::Image));
    EXPECT_TRUE(std::filesystem::is_directory(m_places.m_strExecutableDirectory + "/mosaikon1.htm"));
}

TEST_F(ApplyEntries, UnwritableRegistryIsReportedAndStopsAtTheFirstEntry) {
    WriteFile(m_folder / "plain", "not a folder");
    platform::RegistryStore unwritable(m_folder / "plain/Mosaikon.reg");

    EXPECT_FALSE(ApplyBrowserMenuEntries(true, true, true, unwritable, m_places, m_desktop));
    // Three entries were wanted but one message is shown, because the run ends at the first key
    // that fails.
    EXPECT_EQ(m_desktop.Messages(), (std::vector<Shown>{REGISTRY_ERROR}));
    // A key is created before its page is written, so a failure at the first key leaves no page at
    // all.
    EXPECT_EQ(PageFiles(), std::vector<std::string>{});
    for (const BrowserMenuEntry& entry : BROWSER_MENU_ENTRIES)
        EXPECT_FALSE(IsBrowserMenuEntryPresent(entry, unwritable)) << entry.scriptFile;
}

// The real registry, except that one key cannot be created.
class RefusingRegistry : public platform::RegistryStore {
public:
    // The refused key is compared as an exact string and has to be spelled the way MenuExtKeyPath
    // returns it.
    RefusingRegistry(std::string file, std::string refusedKey)
        : RegistryStore(std::move(file)), m_strRefused(std::move(refusedKey)) {}
    bool CreateKey(const std::string& subKey) override {
        // The comparison comes first, so for the refused key the real store is not called and the
        // file gets no trace of it.
        return subKey != m_strRefused && RegistryStore::CreateKey(subKey);
    }

private:
    std::string m_strRefused;
};

TEST_F(ApplyEntries, KeyThatCannotBeCreatedStopsTheLaterEntries) {
    ASSERT_TRUE(Apply(true, true, true));
    // A second store on the same file; Presence later reads through m_registry and must still see
    // what this one changed.
    RefusingRegistry registry(m_registry.Path(),
                              MenuExtKeyPath(BrowserMenuEntryOf(BrowserMenuKind::Selection)));
    // With these two pages gone, a page found afterwards was written by the second run. The
    // selection's page stays, left over from the first.
    std::filesystem::remove(m_places.m_strExecutableDirectory + "/mosaikon1.htm");
    std::filesystem::remove(m_places.m_strExecutableDirectory + "/mosaikon3.htm");

    EXPECT_FALSE(ApplyBrowserMenuEntries(true, true, true, registry, m_places, m_desktop));
    EXPECT_EQ(m_desktop.Messages(), (std::vector<Shown>{REGISTRY_ERROR}));
    // The link entry was done; the selection entry and the image entry after it are absent.
    EXPECT_EQ(Presence(), (std::vector<bool>{true, false, false}));
    // The first run had stored all three keys, so the old selection and image keys were removed
    // before the refusal; a failed run does not bring them back.
    EXPECT_EQ(SectionsInRegistryFile(), 1u);
    // The link's page is new, the selection's is the old one, and the image's was not reached.
    EXPECT_EQ(PageFiles(), (std::vector<std::string>{"mosaikon1.htm", "mosaikon2.htm"}));
}

TEST_F(ApplyEntries, UnwritableExecutableFolderSendsThePagesToTheSettingsFolder) {
    WriteFile(m_folder / "plain", "not a folder");
    m_places.m_strExecutableDirectory = m_folder / "plain/bin";
    // This folder does not exist yet, so the run also has to create it, including its parent.
    m_places.m_strSettingsDirectory = m_folder / "new settings/mosaikon";
    EXPECT_EQ(ScriptPageDirectory(m_places), m_places.m_strSettingsDirectory);

    EXPECT_TRUE(Apply(true, false, false));
    const BrowserMenuEntry& link = BrowserMenuEntryOf(BrowserMenuKind::Link);
    // The key must name the folder that was really used, or the browser would look for the page
    // beside the program.
    EXPECT_EQ(m_registry.GetStringValue(MenuExtKeyPath(link), ""),
              platform::Utf8ToCp932("file://" + m_folder.Path() + "/new settings/mosaikon/mosaikon1.htm"));
    EXPECT_EQ(ReadFile(m_places.m_strSettingsDirectory + "/mosaikon1.htm"),
              ExpectedPage(BrowserMenuKind::Link));
    EXPECT_TRUE(m_desktop.Events().empty());
}

TEST_F(ApplyEntries, InstalledProgramWritesItsPagesIntoTheSettingsFolderOnly) {
    // The executable's folder is writable (we run as root), yet an installed
    // program leaves it alone.
    m_places.m_bBesideExecutable = false;
    EXPECT_EQ(ScriptPageDirectory(m_places), m_places.m_strSettingsDirectory);

    EXPECT_TRUE(Apply(true, true, true));
    // PageFiles looks beside the executable, so an empty list means that this folder was left
    // alone.
    EXPECT_TRUE(PageFiles().empty());
    // The registry file is listed too because the fixture keeps it in the same folder.
    EXPECT_EQ(EntriesOf(m_places.m_strSettingsDirectory),
              (std::vector<std::string>{"Mosaikon.reg", "mosaikon1.htm", "mosaikon2.htm", "mosaikon3.htm"}));
    const BrowserMenuEntry& image = BrowserMenuEntryOf(BrowserMenuKind::Image);
    EXPECT_EQ(m_registry.GetStringValue(MenuExtKeyPath(image), ""),
              platform::Utf8ToCp932("file://" + m_places.m_strSettingsDirectory + "/mosaikon3.htm"));
}

TEST_F(ApplyEntries, WriteMenuScriptReplacesThePage) {
    const BrowserMenuEntry& image = BrowserMenuEntryOf(BrowserMenuKind::Image);
    WriteFile(m_places.m_strExecutableDirectory + "/mosaikon3.htm", "old page, longer than nothing at all");
    // Called directly, WriteMenuScript touches no registry key, so this covers the page alone.
    EXPECT_TRUE(WriteMenuScript(image, m_places, m_desktop));
    EXPECT_EQ(Page("mosaikon3.htm"), ExpectedPage(BrowserMenuKind::Image));

    // The file has to go first, since create_directory does not replace one. A folder under the
    // page's name then blocks writing, even for root.
    std::filesystem::remove(m_places.m_strExecutableDirectory + "/mosaikon3.htm");
    std::filesystem::create_directory(m_places.m_strExecutableDirectory + "/mosaikon3.htm");
    // Here the failure is returned to the caller, whereas ApplyBrowserMenuEntries reports the same
    // failure and still returns true.
    EXPECT_FALSE(WriteMenuScript(image, m_places, m_desktop));
    EXPECT_EQ(m_desktop.Messages(), (std::vector<Shown>{SCRIPT_ERROR}));
}

TEST(BrowserMenuPlaces, RunningProgramUsesItsExecutableAndTheSettingsFolder) {
    TempFolder folder;
    // Must be set before the places are asked for: the settings folder is the one that holds the
    // file named by this variable.
    const ScopedEnv ini("MOSAIKON_INI", (folder / "Mosaikon.ini").c_str());
    const BrowserMenuPlaces places = RunningProgramPlaces();
    EXPECT_EQ(places.m_strSettingsDirectory, folder.Path());
    EXPECT_TRUE(places.m_bBesideExecutable); // the test program runs from the build tree
    EXPECT_EQ(places.m_strExecutableDirectory,
              std::filesystem::path(places.m_strExecutablePath).parent_path().string());
    // Compares the files themselves and not their spelling, because /proc/self/exe is a link to
    // the running program.
    EXPECT_TRUE(std::filesystem::equivalent(places.m_strExecutablePath, "/proc/self/exe"));
}

} // namespace
