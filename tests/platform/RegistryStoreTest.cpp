/*
 * Exercises RegistryStore, which keeps registry keys and values in a REGEDIT4 text file, along
 * with the string escape that file uses. Keys and values are CP932 bytes, so many cases turn on
 * double-byte characters whose second byte looks like a backslash or a letter. The store tests
 * change a store in a temporary folder, then compare its answers and the exact bytes of the file.
 * A key has to be created before a value can be set in it, and a refused change must leave the
 * file as it was.
 */
#include "platform/RegistryStore.h"

#include "platform/TextCodec.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

using platform::RegistryStore;

namespace {

// The registry file the main program writes, as the browser-menu tests keep it.
std::string Fixture(const std::string& name) {
    return ReadFile(std::string(MOSAIKON_TEST_DATA) + "/browsermenu/" + name);
}

// Ends in a separator so that a menu entry's name can be appended. Used alone it would be refused,
// as the TrailingSeparator case shows. The root key is not part of a path here; the file has it as
// HKEY_CURRENT_USER.
const std::string MENU_EXT = "SoftWare\\Microsoft\\Internet Explorer\\MenuExt\\";

// The literals in this source are UTF-8, while the store's plain string calls work on CP932 bytes.
std::string Cp932(const char* utf8) { return platform::Utf8ToCp932(utf8); }

// ---- the string escape -----------------------------------------------------

struct EscapeCase {
    const char* name;
    std::string text; // CP932
    std::string escaped; // between the quotes
};
// GoogleTest finds this overload by the argument's namespace and prints the case by name instead
// of dumping its members.
void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }

class Regedit4Escape : public testing::TestWithParam<EscapeCase> {};

TEST_P(Regedit4Escape, EscapesAndParsesBack) {
    EXPECT_EQ(platform::regedit4::EscapeString(GetParam().text), GetParam().escaped);
    // The parser takes the surrounding quotes with the text, whereas EscapeString leaves them off,
    // so they are added here.
    EXPECT_EQ(platform::regedit4::ParseQuotedString('"' + GetParam().escaped + '"'), GetParam().text);
}

// 0x95 and 0x83 are lead bytes and take the following 0x5C with them, so it stays single. 0xBF is
// a complete half-width character, so the 0x5C after it is a real backslash and is doubled. In
// TrailByteThenBackslash the bytes 95 5C 5C become 95 5C 5C 5C: the pair is copied and only the
// last byte is escaped. A lead byte with nothing after it is kept as it is.
INSTANTIATE_TEST_SUITE_P(
    Table, Regedit4Escape,
    testing::Values(
        EscapeCase{"Plain", "file:///opt/a b/x.htm", "file:///opt/a b/x.htm"}, EscapeCase{"Empty", "", ""},
        EscapeCase{"WindowsPath", "file://C:\\Tools\\mosaikon1.htm", "file://C:\\\\Tools\\\\mosaikon1.htm"},
        EscapeCase{"Quote", "say \"hi\"", "say \\\"hi\\\""},
        // The 0x5C of a double-byte character is no backslash.
        EscapeCase{"TrailByteHyo", "\x95\x5c", "\x95\x5c"},
        EscapeCase{"TrailByteSo", "C:\\\x83\x5c\x83\x74\x83\x67\\", "C:\\\\\x83\x5c\x83\x74\x83\x67\\\\"},
        EscapeCase{"TrailByteThenBackslash", "\x95\x5c\\", "\x95\x5c\\\\"},
        EscapeCase{"HalfWidthKana", "\xbf\x5c", "\xbf\\\\"},
        EscapeCase{"LoneLeadByteAtEnd", "a\x95", "a\x95"}),
    [](const auto& tested) { return std::string(tested.param.name); });

struct MalformedCase {
    const char* name;
    std::string data;
};
void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }

class Regedit4Malformed : public testing::TestWithParam<MalformedCase> {};

TEST_P(Regedit4Malformed, IsNoString) {
    EXPECT_EQ(platform::regedit4::ParseQuotedString(GetParam().data), std::nullopt);
}

// In EscapedClose the last quote belongs to an escape, so the string is never closed. A dword is a
// valid value in the file but not a string, and text after the closing quote spoils the whole
// value.
INSTANTIATE_TEST_SUITE_P(Table, Regedit4Malformed,
                         testing::Values(MalformedCase{"NoQuotes", "abc"}, MalformedCase{"Unclosed", "\"abc"},
                                         MalformedCase{"EscapedClose", "\"abc\\\""},
                                         MalformedCase{"TextAfter", "\"a\"b"},
                                         MalformedCase{"Dword", "dword:00000010"}),
                         [](const auto& tested) { return std::string(tested.param.name); });

// ---- the file --------------------------------------------------------------

TEST(RegistryStore, WritesTheRegistryFileAndReadsItBack) {
    TempFolder folder;
    const std::string file = folder / "Mosaikon.reg";
    // Both ソ (83 5C) and 表 (95 5C) end in the backslash byte, so the path also takes the escape
    // through a whole write and read.
    const std::string pages = Cp932("file:///opt/Mosaikon ソフト/表示 ツール/");
    const struct {
        const char* name;
        const char* page;
        std::uint32_t contexts;
    } entries[] = {{"MosaikonでURLを表示(&U)", "mosaikon1.htm", 0x20},
                   {"Mosaikonで選択範囲を表示(&Q)", "mosaikon2.htm", 0x10},
                   {"Mosaikonで画像のURLを表示(&M)", "mosaikon3.htm", 0x02}};
    {
        RegistryStore store(file);
        for (const auto& entry : entries) {
            SCOPED_TRACE(entry.name);
            const std::string key = MENU_EXT + Cp932(entry.name);
            ASSERT_TRUE(store.CreateKey(key));
            ASSERT_TRUE(store.SetStringValue(key, "", pages + entry.page));
            ASSERT_TRUE(store.SetDwordValue(key, "contexts", entry.contexts));
        }
    }
    EXPECT_EQ(ReadFile(file), Fixture("Mosaikon.reg"));

    // A second store on the same path knows only what reached the file, so these answers do not
    // come from the first store's memory.
    const RegistryStore reread(file);
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.name);
        const std::string key = MENU_EXT + Cp932(entry.name);
        EXPECT_TRUE(reread.KeyExists(key));
        // The empty name stands for the key's default value, which the file writes as @.
        EXPECT_EQ(reread.GetStringValue(key, ""), pages + entry.page);
        EXPECT_EQ(reread.GetDwordValue(key, "contexts"), entry.contexts);
        EXPECT_EQ(reread.GetDwordValue(key, "CONTEXTS"), entry.contexts);
        // Asking for a value as the wrong type gives nullopt, just as a missing value does;
        // nothing is converted.
        EXPECT_EQ(reread.GetStringValue(key, "contexts"), std::nullopt);
        EXPECT_EQ(reread.GetDwordValue(key, ""), std::nullopt);
    }
    // Key names compare without regard to case; parents exist with their children.
    EXPECT_TRUE(reread.KeyExists("software\\microsoft\\INTERNET EXPLORER\\menuext\\" +
                                 Cp932("mosaikonでurlを表示(&u)")));
    EXPECT_TRUE(reread.KeyExists("SoftWare\\Microsoft"));
    EXPECT_FALSE(reread.KeyExists(MENU_EXT + "Other"));
    // Names compare whole: "Internet" is only the beginning of "Internet Explorer".
    EXPECT_FALSE(reread.KeyExists("SoftWare\\Microsoft\\Internet"));
}

TEST(RegistryStore, Utf8TextIsKeptAsCp932InTheFile) {
    TempFolder folder;
    const std::string file = folder / "Mosaikon.reg";
    RegistryStore store(file);
    ASSERT_TRUE(store.CreateKey("Software\\Host"));
    ASSERT_TRUE(store.SetUtf8StringValue("Software\\Host", "", "/opt/表示/host.json"));
    EXPECT_EQ(store.GetStringValue("Software\\Host", ""), "/opt/\x95\x5c\x8e\xa6/host.json");
    EXPECT_EQ(store.GetUtf8StringValue("Software\\Host", ""), "/opt/表示/host.json");
    // The file is read while the store is still alive, so the setter itself must have written it.
    // The 0x5C inside 表 is not doubled.
    EXPECT_NE(ReadFile(file).find("@=\"/opt/\x95\x5c\x8e\xa6/host.json\"\r\n"), std::string::npos);
}

TEST(RegistryStore, MissingFileHoldsNoKeys) {
    TempFolder folder;
    const RegistryStore store(folder / "Mosaikon.reg");
    EXPECT_FALSE(store.KeyExists(MENU_EXT + "x"));
    EXPECT_EQ(store.GetStringValue(MENU_EXT + "x", ""), std::nullopt);
}

// A is never created by itself and exists only through its children. It gets no section of its own
// in the file, and it disappears when the last child, A\C, is deleted.
TEST(RegistryStore, DeletesOnlyKeysWithoutSubkeys) {
    TempFolder folder;
    const std::string file = folder / "Mosaikon.reg";
    RegistryStore store(file);
    ASSERT_TRUE(store.CreateKey("A\\B"));
    ASSERT_TRUE(store.CreateKey("A\\C"));
    ASSERT_TRUE(store.SetDwordValue("A\\C", "n", 7));

    EXPECT_FALSE(store.DeleteKey("A\\Missing"));
    EXPECT_FALSE(store.DeleteKey("A")); // has subkeys
    EXPECT_TRUE(store.DeleteKey("a\\b"));
    EXPECT_FALSE(store.KeyExists("A\\B"));
    EXPECT_FALSE(store.DeleteKey("A\\B"));
    EXPECT_EQ(ReadFile(file), "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\A\\C]\r\n\"n\"=dword:00000007\r\n\r\n");
    EXPECT_TRUE(store.DeleteKey("A\\C"));
    // The header stays when no key is left, so the file is still recognised as a registry file.
    EXPECT_EQ(ReadFile(file), "REGEDIT4\r\n\r\n");
    EXPECT_FALSE(store.KeyExists("A"));
}

TEST(RegistryStore, SecondByteOfADoubleByteCharacterIsNoSeparatorAndKeepsItsCase) {
    TempFolder folder;
    RegistryStore store(folder / "Mosaikon.reg");
    // "表" is 0x95 0x5C; "ア" is 0x83 0x41, and 0x83 0x61 is "ヂ".
    ASSERT_TRUE(store.CreateKey("K\\" + Cp932("表")));
    ASSERT_TRUE(store.CreateKey("K\\" + Cp932("ア")));
    EXPECT_TRUE(store.KeyExists("K\\" + Cp932("表")));
    // Splitting at each 0x5C byte would cut 表 in half and leave a key named by the lone byte 0x95.
    EXPECT_FALSE(store.KeyExists("K\\\x95"));
    EXPECT_TRUE(store.KeyExists("K\\" + Cp932("ア")));
    // Folding case byte by byte would turn the 0x41 in ア into 0x61 and make it equal to ヂ.
    EXPECT_FALSE(store.KeyExists("K\\" + Cp932("ヂ")));
    EXPECT_TRUE(store.DeleteKey("K\\" + Cp932("表")));
    EXPECT_TRUE(store.KeyExists("K\\" + Cp932("ア")));
}

TEST(RegistryStore, CreatingAnExistingKeyOpensIt) {
    TempFolder folder;
    const std::string file = folder / "Mosaikon.reg";
    RegistryStore store(file);
    ASSERT_TRUE(store.CreateKey("A\\B"));
    ASSERT_TRUE(store.SetStringValue("A\\B", "", "v"));
    const std::string before = ReadFile(file);
    EXPECT_TRUE(store.CreateKey("a\\B"));
    EXPECT_TRUE(store.CreateKey("A")); // there through its subkey
    // Neither call may rewrite anything: the other spelling of A\B does not replace the first, and
    // A gains no section of its own.
    EXPECT_EQ(ReadFile(file), before);
    EXPECT_EQ(store.GetStringValue("A\\B", ""), "v");
}

struct RefusedCase {
    const char* name;
    std::string key;
    std::string value;
};
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RegistryStoreRefuses : public testing::TestWithParam<RefusedCase> {};

TEST_P(RegistryStoreRefuses, LeavesTheFileAsItWas) {
    TempFolder folder;
    const std::string file = folder / "Mosaikon.reg";
    RegistryStore store(file);
    ASSERT_TRUE(store.CreateKey("A"));
    const std::string before = ReadFile(file);
    // A bad key has to fail in CreateKey. For LineBreakInValue the key A already exists, so
    // CreateKey succeeds and SetStringValue must refuse. A bad key that was created after all
    // would show up in the file comparison below.
    EXPECT_FALSE(store.CreateKey(GetParam().key) &&
                 store.SetStringValue(GetParam().key, "", GetParam().value));
    EXPECT_EQ(ReadFile(file), before);
}

// A line break would split a line of the file in two. A key ending in 0x95 would, once written,
// pair with the closing bracket 0x5D as one double-byte character and hide the end of the section
// name.
INSTANTIATE_TEST_SUITE_P(Table, RegistryStoreRefuses,
                         testing::Values(RefusedCase{"EmptyPath", "", "v"},
                                         RefusedCase{"LeadingSeparator", "\\A", "v"},
                                         RefusedCase{"EmptyName", "A\\\\B", "v"},
                                         RefusedCase{"TrailingSeparator", "A\\", "v"},
                                         RefusedCase{"LineBreakInValue", "A", "a\nb"},
                                         RefusedCase{"LineBreakInKey", "A\r\nB", "v"},
                                         RefusedCase{"KeyEndingInLeadByte", "B\x95", "v"}),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST(RegistryStore, ValueEndsAtItsFirstZeroByte) {
    TempFolder folder;
    RegistryStore store(folder / "Mosaikon.reg");
    ASSERT_TRUE(store.CreateKey("A"));
    // The explicit length of 5 gets the zero byte into the string; a bare literal would already
    // stop at "ab" before reaching the store.
    ASSERT_TRUE(store.SetStringValue("A", "", std::string("ab\0cd", 5)));
    EXPECT_EQ(store.GetStringValue("A", ""), "ab");
}

TEST(RegistryStore, SettingAValueNeedsTheKey) {
    TempFolder folder;
    const std::string file = folder / "Mosaikon.reg";
    RegistryStore store(file);
    EXPECT_FALSE(store.SetStringValue("A", "", "v"));
    EXPECT_FALSE(store.SetDwordValue("A", "contexts", 1));
    // A refused value does not even create the file.
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(RegistryStore, UnwritableFileFailsEveryChange) {
    TempFolder folder;
    WriteFile(folder / "plain", "not a folder");
    // The parent of this path is a plain file, so the registry file can be neither read nor
    // created.
    RegistryStore store(folder / "plain/Mosaikon.reg");
    EXPECT_FALSE(store.CreateKey(MENU_EXT + "x"));
    // A key whose write failed must not linger in memory, or the store would report something the
    // file does not hold.
    EXPECT_FALSE(store.KeyExists(MENU_EXT + "x"));
    EXPECT_FALSE(store.DeleteKey(MENU_EXT + "x"));
}

TEST(RegistryStore, LeavesAFileThatIsNotARegistryFileAlone) {
    TempFolder folder;
    const std::string file = folder / "Mosaikon.reg";
    // The section line would be valid, but the header is not REGEDIT4. The store therefore sees no
    // keys and refuses to write, which keeps it from overwriting the content.
    const std::string foreign = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\A]\r\n";
    WriteFile(file, foreign);
    RegistryStore store(file);
    EXPECT_FALSE(store.KeyExists("A"));
    EXPECT_FALSE(store.CreateKey("B"));
    EXPECT_EQ(ReadFile(file), foreign);
}

TEST(RegistryStore, ReadsAFileEditedByHand) {
    TempFolder folder;
    const std::string file = folder / "Mosaikon.reg";
    // Lines take effect in order: "Gone" is set and then removed by =-, and D is added and then
    // removed by the [- section. The hex value runs over two lines joined by a trailing backslash,
    // line ends are mixed, and the root name may be in lower case.
    WriteFile(file, "REGEDIT4\n"
                    "; by hand\n"
                    "[HKEY_CURRENT_USER\\A]\n"
                    "@=\"x\\\\y \\\"z\\\"\"\n"
                    "\"Blob\"=hex:01,02,\\\n"
                    "  03,04\n"
                    "\"Gone\"=dword:00000001\n"
                    "\"Gone\"=-\n"
                    "\"n\" = dword:0000FFFF\n"
                    "[HKEY_LOCAL_MACHINE\\Other]\n"
                    "@=\"not ours\"\n"
                    "[hkey_current_user\\B\\C]\n"
                    "[HKEY_CURRENT_USER\\D]\r\n"
                    "[-HKEY_CURRENT_USER\\D]\r\n");
    RegistryStore store(file);
    EXPECT_EQ(store.GetStringValue("A", ""), "x\\y \"z\"");
    EXPECT_EQ(store.GetDwordValue("A", "n"), 0xFFFFu);
    EXPECT_EQ(store.GetDwordValue("A", "Gone"), std::nullopt);
    EXPECT_TRUE(store.KeyExists("B\\C"));
    EXPECT_FALSE(store.KeyExists("D"));
    EXPECT_FALSE(store.KeyExists("Other"));

    // A change rewrites the file in its own form, keeping the values it does not know.
    ASSERT_TRUE(store.SetDwordValue("A", "n", 1));
    // The comment line and the section under the other root are not carried over. The hex value is
    // joined into one line, "n" keeps its place after it, and B\C is written although it has no
    // values.
    EXPECT_EQ(ReadFile(file), "REGEDIT4\r\n\r\n"
                              "[HKEY_CURRENT_USER\\A]\r\n"
                              "@=\"x\\\\y \\\"z\\\"\"\r\n"
                              "\"Blob\"=hex:01,02,03,04\r\n"
                              "\"n\"=dword:00000001\r\n"
                              "\r\n"
                              "[HKEY_CURRENT_USER\\B\\C]\r\n"
                              "\r\n");
}

TEST(RegistryStore, FileLiesBesideTheSettingsFile) {
    TempFolder folder;
    // Has to be set before the path is asked for: the registry file takes the folder of the
    // settings file named here, with .reg in place of .ini.
    const ScopedEnv ini("MOSAIKON_INI", (folder / "Mosaikon.ini").c_str());
    EXPECT_EQ(platform::RegistryFilePath(), folder / "Mosaikon.reg");
    // A store built without a path uses the same location.
    EXPECT_EQ(RegistryStore().Path(), folder / "Mosaikon.reg");
}

} // namespace
