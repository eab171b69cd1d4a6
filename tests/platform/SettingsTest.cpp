/*
 * Pins down how integer and text settings are read from and written to an INI file, and where that
 * file lives. The read and write tables start from exact bytes, or from no file, make a call
 * through ProfileSettings and compare the result, so a new format rule is best added as a row.
 * ProfileSettings goes back to the file at each read; what the tests see it carry from call to
 * call is a refusal notice, which is handed out once. The path tests steer the location through
 * environment variables and through files laid beside a program folder.
 */
#include "platform/Settings.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#ifndef _WIN32
#include <sys/stat.h>
#include <sys/sysmacros.h>
#endif
#include <vector>

using namespace platform;

namespace {

// ---- reading ---------------------------------------------------------------

struct ReadCase {
    // Becomes the test name through the generator at the end of the table, so it must be unique
    // and hold only letters, digits or underscores.
    const char* name;
    std::string content;
    const char* section;
    const char* key;
    int expected; // -777 is the default passed in
};
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

// No row holds this number in its content, so getting it back proves the default was used rather
// than a parsed value.
constexpr int DEFAULT = -777;

class ProfileRead : public testing::TestWithParam<ReadCase> {};

TEST_P(ProfileRead, GivesValueOrDefault) {
    TempFolder folder;
    const std::string path = folder / "Mosaikon.ini";
    WriteFile(path, GetParam().content);
    EXPECT_EQ(ProfileSettings(path).GetProfileInt(GetParam().section, GetParam().key, DEFAULT),
              GetParam().expected);
}

// Parsing takes the leading integer and ignores what follows, so 12abc gives 12, and 0x10 gives 0
// because it stops at the x. A value outside int gives the default and is not clamped: 2147483647
// is read, 2147483648 is not. Names match whole and without regard to case, the first of two equal
// keys wins, and the search goes on into a second section of the same name, which is how
// RepeatedSection finds 8.
INSTANTIATE_TEST_SUITE_P(
    Table, ProfileRead,
    testing::Values(
        ReadCase{"Lf", "[Setting]\nBmpSize=200\n", "Setting", "BmpSize", 200},
        ReadCase{"CrLf", "[Setting]\r\nBmpSize=200\r\n", "Setting", "BmpSize", 200},
        ReadCase{"NoFinalNewline", "[Setting]\r\nBmpSize=200", "Setting", "BmpSize", 200},
        ReadCase{"SectionCase", "[SETTING]\r\nBmpSize=1\r\n", "setting", "BmpSize", 1},
        ReadCase{"KeyCase", "[Setting]\r\nbmpsize=2\r\n", "Setting", "BMPSIZE", 2},
        ReadCase{"Blanks", "  [ Setting ]  \r\n\t BmpSize \t=  3 \t\r\n", "Setting", "BmpSize", 3},
        ReadCase{"Bom", "\xEF\xBB\xBF[Setting]\r\nBmpSize=4\r\n", "Setting", "BmpSize", 4},
        ReadCase{"Negative", "[Setting]\r\nWinPosX=-32000\r\n", "Setting", "WinPosX", -32000},
        ReadCase{"Plus", "[Setting]\r\nWinPosX=+12\r\n", "Setting", "WinPosX", 12},
        ReadCase{"IntMin", "[Setting]\r\nWinPosX=-2147483648\r\n", "Setting", "WinPosX", INT_MIN},
        ReadCase{"IntMax", "[Setting]\r\nWinPosX=2147483647\r\n", "Setting", "WinPosX", INT_MAX},
        ReadCase{"TooLarge", "[Setting]\r\nWinPosX=2147483648\r\n", "Setting", "WinPosX", DEFAULT},
        ReadCase{"FarTooLarge", "[Setting]\r\nWinPosX=99999999999999999999999\r\n", "Setting", "WinPosX",
                 DEFAULT},
        ReadCase{"LeadingInteger", "[Setting]\r\nBmpSize=12abc\r\n", "Setting", "BmpSize", 12},
        ReadCase{"IntegerThenBlank", "[Setting]\r\nBmpSize=12 34\r\n", "Setting", "BmpSize", 12},
        ReadCase{"NotANumber", "[Setting]\r\nBmpSize=abc\r\n", "Setting", "BmpSize", DEFAULT},
        ReadCase{"Empty", "[Setting]\r\nBmpSize=\r\n", "Setting", "BmpSize", DEFAULT},
        ReadCase{"SignOnly", "[Setting]\r\nBmpSize=-\r\n", "Setting", "BmpSize", DEFAULT},
        ReadCase{"SignBlank", "[Setting]\r\nBmpSize=- 5\r\n", "Setting", "BmpSize", DEFAULT},
        ReadCase{"Hex", "[Setting]\r\nBmpSize=0x10\r\n", "Setting", "BmpSize", 0},
        ReadCase{"MissingKey", "[Setting]\r\nWinPosX=1\r\n", "Setting", "BmpSize", DEFAULT},
        ReadCase{"MissingSection", "[Other]\r\nBmpSize=1\r\n", "Setting", "BmpSize", DEFAULT},
        ReadCase{"BeforeAnySection", "BmpSize=1\r\n[Setting]\r\n", "Setting", "BmpSize", DEFAULT},
        ReadCase{"OtherSectionAfter", "[Setting]\r\nA=1\r\n[Other]\r\nBmpSize=9\r\n", "Setting", "BmpSize",
                 DEFAULT},
        ReadCase{"CommentedOut", "[Setting]\r\n;BmpSize=9\r\n", "Setting", "BmpSize", DEFAULT},
        ReadCase{"PrefixKey", "[Setting]\r\nBmpSizeX=9\r\n", "Setting", "BmpSize", DEFAULT},
        ReadCase{"FirstKeyWins", "[Setting]\r\nBmpSize=5\r\nBmpSize=6\r\n", "Setting", "BmpSize", 5},
        ReadCase{"RepeatedSection", "[Setting]\r\nA=1\r\n[Other]\r\n[Setting]\r\nBmpSize=8\r\n", "Setting",
                 "BmpSize", 8},
        ReadCase{"EmptyFile", "", "Setting", "BmpSize", DEFAULT}),
    [](const testing::TestParamInfo<ReadCase>& tested) { return tested.param.name; });

TEST(ProfileSettings, MissingFileGivesDefault) {
    TempFolder folder;
    const ProfileSettings settings(folder / "absent.ini");
    EXPECT_EQ(settings.GetProfileInt("Setting", "WinPosX", 150), 150);
    EXPECT_EQ(settings.GetProfileInt("Setting", "BmpSize", -1), -1);
}

TEST(ProfileSettings, ReadsTheFileAtEveryCall) {
    TempFolder folder;
    const ProfileSettings settings(folder / "Mosaikon.ini");
    WriteFile(settings.Path(), "[Setting]\nBmpSize=10\n");
    EXPECT_EQ(settings.GetProfileInt("Setting", "BmpSize", 0), 10);
    // The same object must see the new content; a value cached from the first call would still be
    // 10.
    WriteFile(settings.Path(), "[Setting]\nBmpSize=20\n");
    EXPECT_EQ(settings.GetProfileInt("Setting", "BmpSize", 0), 20);
}

// ---- writing ---------------------------------------------------------------

struct WriteCase {
    const char* name;
    std::string before; // empty: no file
    const char* section;
    const char* key;
    int value;
    std::string after;
};
void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class ProfileWrite : public testing::TestWithParam<WriteCase> {};

TEST_P(ProfileWrite, KeepsEveryOtherLine) {
    TempFolder folder;
    const std::string path = folder / "Mosaikon.ini";
    // An empty file and an absent one are different starting points; the rows with empty text test
    // the absent one.
    if (!GetParam().before.empty()) WriteFile(path, GetParam().before);
    ProfileSettings settings(path);
    ASSERT_TRUE(settings.WriteProfileInt(GetParam().section, GetParam().key, GetParam().value));
    EXPECT_EQ(ReadFile(path), GetParam().after);
    // The default passed here differs from the written value by one, so a key that cannot be found
    // again fails the check. The sum would overflow for INT_MAX, so rows must use smaller values.
    EXPECT_EQ(settings.GetProfileInt(GetParam().section, GetParam().key, GetParam().value + 1),
              GetParam().value);
    // Catches a temporary or backup file left beside the settings after the write.
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"Mosaikon.ini"});
}

// Full of things a rewrite could disturb: padding around a value, comments, a blank line ahead of
// the next section, and a second WinPosX under [Other] that must stay 99.
const std::string HAND_WRITTEN = "; Mosaikon settings\r\n"
                                 "[Window]\r\n"
                                 "Theme=dark\r\n"
                                 "\r\n"
                                 "[Setting]\r\n"
                                 "  WinPosX = 10  \r\n"
                                 "; size of saved bitmaps\r\n"
                                 "BmpSize=150\r\n"
                                 "\r\n"
                                 "[Other]\r\n"
                                 "WinPosX=99\r\n";

// A replacement swaps only the value text and keeps the key's spelling and blanks, so writing -25
// to winposx leaves "  WinPosX = -25  ". A new key goes right after the last key of its section,
// ahead of the blank line before [Other]. New lines take the line end already used in the file,
// and CRLF when there is no file. With no final newline, a key added to the last section leaves
// the file without one, while a new section ends with one.
INSTANTIATE_TEST_SUITE_P(
    Table, ProfileWrite,
    testing::Values(
        WriteCase{"NewFile", "", "Setting", "BmpSize", 150, "[Setting]\r\nBmpSize=150\r\n"},
        WriteCase{"ReplaceKeepsBlanks", HAND_WRITTEN, "Setting", "winposx", -25,
                  "; Mosaikon settings\r\n[Window]\r\nTheme=dark\r\n\r\n[Setting]\r\n  WinPosX = -25  \r\n"
                  "; size of saved bitmaps\r\nBmpSize=150\r\n\r\n[Other]\r\nWinPosX=99\r\n"},
        WriteCase{
            "AppendInsideSection", HAND_WRITTEN, "SETTING", "TreeViewWidth", 120,
            "; Mosaikon settings\r\n[Window]\r\nTheme=dark\r\n\r\n[Setting]\r\n  WinPosX = 10  \r\n"
            "; size of saved bitmaps\r\nBmpSize=150\r\nTreeViewWidth=120\r\n\r\n[Other]\r\nWinPosX=99\r\n"},
        WriteCase{"NewSectionAtEnd", "[Other]\r\nA=1\r\n", "Setting", "WinPosY", 7,
                  "[Other]\r\nA=1\r\n[Setting]\r\nWinPosY=7\r\n"},
        WriteCase{"LfFileStaysLf", "[Setting]\nWinPosX=1\n", "Setting", "WinPosY", 2,
                  "[Setting]\nWinPosX=1\nWinPosY=2\n"},
        WriteCase{"LfNewSection", "# x\n", "Setting", "WinPosY", 2, "# x\n[Setting]\nWinPosY=2\n"},
        WriteCase{"NoFinalNewlineInSection", "[Setting]\r\nWinPosX=1", "Setting", "WinPosY", 2,
                  "[Setting]\r\nWinPosX=1\r\nWinPosY=2"},
        WriteCase{"NoFinalNewlineNewSection", "[Other]\r\nA=1", "Setting", "WinPosY", 2,
                  "[Other]\r\nA=1\r\n[Setting]\r\nWinPosY=2\r\n"},
        WriteCase{"EmptySection", "[Setting]\r\n[Other]\r\n", "Setting", "BmpSize", 3,
                  "[Setting]\r\nBmpSize=3\r\n[Other]\r\n"},
        WriteCase{"EmptyValue", "[Setting]\r\nBmpSize=\r\n", "Setting", "BmpSize", 3,
                  "[Setting]\r\nBmpSize=3\r\n"},
        WriteCase{"NonNumericValue", "[Setting]\r\nBmpSize = big\r\n", "Setting", "BmpSize", 3,
                  "[Setting]\r\nBmpSize = 3\r\n"},
        WriteCase{"BomKept", "\xEF\xBB\xBF[Setting]\r\nBmpSize=1\r\n", "Setting", "BmpSize", 2,
                  "\xEF\xBB\xBF[Setting]\r\nBmpSize=2\r\n"},
        WriteCase{"FirstOfRepeated", "[Setting]\r\nBmpSize=1\r\nBmpSize=5\r\n", "Setting", "BmpSize", 2,
                  "[Setting]\r\nBmpSize=2\r\nBmpSize=5\r\n"},
        WriteCase{"IntMin", "", "Setting", "WinPosX", INT_MIN, "[Setting]\r\nWinPosX=-2147483648\r\n"}),
    [](const testing::TestParamInfo<WriteCase>& tested) { return tested.param.name; });

TEST(ProfileSettings, WritesDecimalLikePrintf) {
    TempFolder folder;
    ProfileSettings settings(folder / "Mosaikon.ini");
    // The first pass creates the file and later ones replace the value, so the full comparison
    // also shows that no second BmpSize line piles up.
    for (int value : {0, 1, -1, 150, 32767, -32768, INT_MAX, INT_MIN}) {
        SCOPED_TRACE(std::to_string(value));
        ASSERT_TRUE(settings.WriteProfileInt("Setting", "BmpSize", value));
        char expected[64];
        std::snprintf(expected, sizeof expected, "[Setting]\r\nBmpSize=%d\r\n", value);
        EXPECT_EQ(ReadFile(settings.Path()), expected);
        EXPECT_EQ(settings.GetProfileInt("Setting", "BmpSize", 0), value);
    }
}

TEST(ProfileSettings, SavingTheWindowKeysInOrder) {
    TempFolder folder;
    ProfileSettings settings(folder / "Mosaikon.ini");
    const std::pair<const char*, int> keys[] = {{"WinPosX", 150},       {"WinPosY", 150},
                                                {"WinWidth", 510},      {"WinHeight", 450},
                                                {"TreeViewWidth", 100}, {"ListViewHeight", 100}};
    for (const auto& [key, value] : keys) ASSERT_TRUE(settings.WriteProfileInt("Setting", key, value));
    EXPECT_EQ(ReadFile(settings.Path()),
              "[Setting]\r\nWinPosX=150\r\nWinPosY=150\r\nWinWidth=510\r\nWinHeight=450\r\n"
              "TreeViewWidth=100\r\nListViewHeight=100\r\n");
}

TEST(ProfileSettings, FailsWhenTheFileCannotBeWritten) {
    TempFolder folder;
    // A regular file in the place of a folder makes the path impossible to open even for root,
    // where a permission bit would not stop the write.
    WriteFile(folder / "plain", "not a folder");
    ProfileSettings settings(folder / "plain/Mosaikon.ini");
    EXPECT_FALSE(settings.WriteProfileInt("Setting", "BmpSize", 1));
    EXPECT_EQ(settings.GetProfileInt("Setting", "BmpSize", 42), 42);
    EXPECT_EQ(ReadFile(folder / "plain"), "not a folder");
}

TEST(ProfileSettings, DoesNotReplaceAnUnreadableFile) {
    TempFolder folder;
    // A folder at the settings path exists but cannot be read as a file, which must count as a
    // refusal rather than as a missing file to create.
    std::filesystem::create_directory(folder / "Mosaikon.ini");
    ProfileSettings settings(folder / "Mosaikon.ini");
    EXPECT_FALSE(settings.WriteProfileInt("Setting", "BmpSize", 1));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "Mosaikon.ini"));
}

TEST(ProfileSettings, RejectsNamesTheFileCannotHold) {
    TempFolder folder;
    ProfileSettings settings(folder / "Mosaikon.ini");
    // These names would not read back as written: an empty key names nothing, = would end the key
    // early, a line feed would split the line, and ] would close the section name. A refusal must
    // not leave an empty file behind either.
    EXPECT_FALSE(settings.WriteProfileInt("Setting", "", 1));
    EXPECT_FALSE(settings.WriteProfileInt("Setting", "a=b", 1));
    EXPECT_FALSE(settings.WriteProfileInt("Setting", "a\nb", 1));
    EXPECT_FALSE(settings.WriteProfileInt("Set]ting", "a", 1));
    EXPECT_TRUE(folder.Entries().empty());
}

TEST(ProfileSettings, TextValuesBesideNumbers) {
    TempFolder folder;
    WriteFile(folder / "Mosaikon.ini", "[Setting]\r\nBmpSize=150\r\n");
    ProfileSettings settings(folder / "Mosaikon.ini");
    EXPECT_EQ(settings.GetProfileString("Folders", "Bitmap"), std::nullopt);
    EXPECT_TRUE(settings.WriteProfileString("Folders", "Bitmap", "/home/利用者/画像"));
    EXPECT_TRUE(settings.WriteProfileString("Folders", "Bitmap", "/srv/qr codes"));
    EXPECT_EQ(settings.GetProfileString("folders", "BITMAP"), "/srv/qr codes");
    EXPECT_EQ(ReadFile(folder / "Mosaikon.ini"),
              "[Setting]\r\nBmpSize=150\r\n[Folders]\r\nBitmap=/srv/qr codes\r\n");
    // one line, as it reads back
    EXPECT_FALSE(settings.WriteProfileString("Folders", "Bitmap", "a\nb"));
    // Blanks around a value are not part of it, so a leading space could not be read back; the
    // write is refused and the earlier value stays.
    EXPECT_FALSE(settings.WriteProfileString("Folders", "Bitmap", " padded"));
    EXPECT_EQ(settings.GetProfileString("Folders", "Bitmap"), "/srv/qr codes");
}

// ---- where the file is -----------------------------------------------------

TEST(SettingsPath, MosaikonIniIsHonoured) {
    ScopedEnv ini("MOSAIKON_INI", "/some/where/else.ini");
    EXPECT_EQ(SettingsFilePath(), "/some/where/else.ini");
}

#ifndef _WIN32 // the same rule on Windows, with its own separators
TEST(SettingsPath, RelativeMosaikonIniIsTakenAgainstTheCurrentDirectory) {
    TempFolder folder;
    const std::filesystem::path started = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    // The folder conf does not exist, so the conf/.. step has to drop out of the path without
    // being looked up on disk.
    ScopedEnv ini("MOSAIKON_INI", "conf/../my.ini");
    EXPECT_EQ(SettingsFilePath(), folder / "my.ini");
    // Anchored, it names the same file from anywhere.
    AnchorSettingsPath();
    EXPECT_EQ(std::string(std::getenv("MOSAIKON_INI")), folder / "my.ini");
    // The working directory belongs to the whole process and must be put back. After the move a
    // relative value would resolve elsewhere; the anchored one, now absolute in the environment
    // variable, still gives the same file.
    std::filesystem::current_path(started);
    EXPECT_EQ(SettingsFilePath(), folder / "my.ini");
}
#endif

TEST(SettingsPath, BesideTheExecutableInTheBuildTree) {
    // MOSAIKON_INI takes precedence over the executable's folder, so it has to be out of the way
    // here.
    ScopedEnv ini("MOSAIKON_INI", nullptr);
    // The test program lives in the build's bin folder, which carries the marker.
    const std::filesystem::path path = SettingsFilePath();
    EXPECT_EQ(path.filename(), "Mosaikon.ini");
    EXPECT_TRUE(std::filesystem::equivalent(path.parent_path(), MOSAIKON_BIN_DIR));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(MOSAIKON_BIN_DIR) / BUILD_TREE_MARKER));
}

// Which folder a program keeps its files in, by what lies beside it.
struct PlaceCase {
    const char* name;
    std::vector<std::string> besideProgram; // files made in the program's folder
    bool beside; // expected: beside the program, else the user's folder
};
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class FilesPlace : public testing::TestWithParam<PlaceCase> {};

TEST_P(FilesPlace, FollowsWhatLiesBesideTheProgram) {
    TempFolder folder;
    const std::string bin = folder / "bin";
    std::filesystem::create_directory(bin);
    // Empty files are enough, because the choice depends on which names exist and not on their
    // content.
    for (const std::string& name : GetParam().besideProgram) WriteFile(bin + "/" + name, "");
    ScopedEnv xdg("XDG_CONFIG_HOME", (folder / "config").c_str());

    EXPECT_EQ(KeepsFilesBesideItself(bin), GetParam().beside);
    EXPECT_EQ(ProgramFilesDirectoryFor(bin), GetParam().beside ? bin : folder / "config/mosaikon");
}

// Either Mosaikon.ini or the build marker beside the program is enough to keep files there. The
// program alone is not, and similar names such as mosaikon.ini.bak do not count.
INSTANTIATE_TEST_SUITE_P(
    SettingsPath, FilesPlace,
    testing::Values(
        // an installed program: its folder is writable (we run as root), and still not used
        PlaceCase{"Installed", {"Mosaikon"}, false},
        PlaceCase{"PortableCopy", {"Mosaikon", "Mosaikon.ini"}, true},
        PlaceCase{"BuildTree", {"Mosaikon", BUILD_TREE_MARKER}, true},
        PlaceCase{"OtherFilesDoNotCount", {"Mosaikon", "mosaikon.ini.bak", "Mosaikon.reg"}, false}),
    [](const testing::TestParamInfo<PlaceCase>& tested) { return std::string(tested.param.name); });

TEST(SettingsPath, AFolderNamedLikeTheFileIsNoPortableCopy) {
    TempFolder folder;
    // The name alone is not enough: a folder could not serve as the settings file, so the user's
    // folder is chosen.
    std::filesystem::create_directories(folder / "bin/Mosaikon.ini");
    ScopedEnv xdg("XDG_CONFIG_HOME", (folder / "config").c_str());
    EXPECT_EQ(ProgramFilesDirectoryFor(folder / "bin"), folder / "config/mosaikon");
}

TEST(SettingsPath, ExecutableDirectoryIsTheBinFolder) {
    const std::string folder = ExecutableDirectory();
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder.back(), '/');
    EXPECT_TRUE(std::filesystem::equivalent(folder, MOSAIKON_BIN_DIR));
}

TEST(SettingsPath, UserDirectoryFollowsXdg) {
    {
        // An absolute XDG_CONFIG_HOME wins and gets mosaikon added; .config comes in only when
        // falling back to HOME.
        ScopedEnv xdg("XDG_CONFIG_HOME", "/x/config");
        EXPECT_EQ(UserSettingsDirectory(), "/x/config/mosaikon");
    }
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
        ScopedEnv home("HOME", "/home/someone");
        EXPECT_EQ(UserSettingsDirectory(), "/home/someone/.config/mosaikon");
    }
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", "relative/config"); // ignored, as XDG asks
        ScopedEnv home("HOME", "/home/someone");
        EXPECT_EQ(UserSettingsDirectory(), "/home/someone/.config/mosaikon");
    }
}

TEST(SettingsPath, WritingCreatesTheUserFolder) {
    TempFolder folder;
    ScopedEnv xdg("XDG_CONFIG_HOME", (folder / "config").c_str());
    ProfileSettings settings(UserSettingsDirectory() + "/Mosaikon.ini");
    // Neither config nor mosaikon exists yet, so the write has to make both levels before the
    // file.
    ASSERT_TRUE(settings.WriteProfileInt("Setting", "BmpSize", 300));
    EXPECT_EQ(ReadFile(folder / "config/mosaikon/Mosaikon.ini"), "[Setting]\r\nBmpSize=300\r\n");

    // Elsewhere a missing folder is not made.
    ProfileSettings elsewhere(folder / "missing/Mosaikon.ini");
    EXPECT_FALSE(elsewhere.WriteProfileInt("Setting", "BmpSize", 300));
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}

#ifndef _WIN32 // FIFOs and device nodes
// Only a regular file of reasonable size is read as the settings file: a
// FIFO, a device or a huge file gives the defaults at once, and is never
// replaced by a write.
TEST(SettingsFile, OnlyARegularFileOfReasonableSizeIsRead) {
    TempFolder folder;
    // Opening a FIFO for reading normally blocks until a writer appears, and none does here, so a
    // plain open would hang the test.
    ASSERT_EQ(::mkfifo((folder / "fifo.ini").c_str(), 0600), 0);
    // Making a device node needs elevated rights on Linux; without them the ASSERT ends the test
    // before any reading is checked.
    ASSERT_EQ(::mknod((folder / "zero.ini").c_str(), S_IFCHR | 0666, ::makedev(1, 5)), 0);
    // BmpSize=33 stands at the very start, so getting 150 shows the file was refused as a whole
    // and not read up to a limit.
    WriteFile(folder / "huge.ini", "[Setting]\r\nBmpSize=33\r\n" + std::string(2 << 20, ';'));
    for (const char* name : {"fifo.ini", "zero.ini", "huge.ini"}) {
        SCOPED_TRACE(name);
        ProfileSettings settings(folder / name);
        EXPECT_EQ(settings.GetProfileInt("Setting", "BmpSize", 150), 150);
        EXPECT_FALSE(settings.WriteProfileInt("Setting", "BmpSize", 40));
    }
    struct stat info;
    // lstat looks at the entry itself, so the check fails if a write has put a regular file or a
    // link in its place.
    ASSERT_EQ(::lstat((folder / "fifo.ini").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    ASSERT_EQ(::lstat((folder / "zero.ini").c_str(), &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
}
#endif

// A text as UTF-16LE behind its byte-order mark, as Notepad's "Unicode" saves it.
std::string Utf16Le(std::u16string_view text) {
    std::string bytes = "\xFF\xFE";
    // Goes by code unit, low byte first, so 😀 comes out as its surrogate pair D83D DE00, written
    // 3D D8 00 DE.
    for (char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

// Read, and written back in UTF-16LE with every other line as it was
// (a character outside the BMP included).
TEST(ProfileSettings, Utf16FileIsReadAndWrittenBackAsUtf16) {
    TempFolder folder;
    const std::string path = folder / "Mosaikon.ini";
    // The second BmpSize, under [他], must stay 1, so the sections have to be told apart in the
    // decoded text.
    WriteFile(path, Utf16Le(u"[Setting]\r\nBmpSize=77\r\n; 設定ファイル 😀\r\n[他]\r\nBmpSize=1\r\n"));
    ProfileSettings settings(path);
    EXPECT_EQ(settings.GetProfileInt("Setting", "BmpSize", 150), 77);
    // The new key lands below BmpSize and above the comment, since it follows the last key and not
    // the last line of the section.
    ASSERT_TRUE(settings.WriteProfileInt("Setting", "WinPosX", 5));
    ASSERT_TRUE(settings.WriteProfileInt("Setting", "BmpSize", 80));
    EXPECT_EQ(ReadFile(path),
              Utf16Le(u"[Setting]\r\nBmpSize=80\r\nWinPosX=5\r\n; 設定ファイル 😀\r\n[他]\r\nBmpSize=1\r\n"));
    EXPECT_EQ(settings.GetProfileInt("Setting", "WinPosX", 0), 5);
    EXPECT_TRUE(settings.TakeRefusalNotice().empty());
}

// What we cannot parse is read as no file and never written to; the refusal
// is said once.
TEST(ProfileSettings, FileWeCannotParseIsNeverWritten) {
    TempFolder folder;
    const std::string utf16 = Utf16Le(u"[Setting]\r\nBmpSize=77\r\n");
    const struct {
        const char* name;
        // Lengths are given where a text holds zero bytes, since a plain literal would be cut at
        // the first one; 25 is 23 bytes of settings and two zeros.
        std::string bytes;
    } cases[] = {
        {"odd length", utf16 + "x"},
        {"lone surrogate", utf16 + std::string("\x00\xD8", 2)},
        {"big-endian UTF-16", std::string("\xFE\xFF\x00[", 4)},
        {"zero bytes without a mark", std::string("[Setting]\r\nBmpSize=77\r\n\0\0", 25)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / (std::string(c.name) + ".ini");
        WriteFile(path, c.bytes);
        ProfileSettings settings(path);
        EXPECT_EQ(settings.GetProfileInt("Setting", "BmpSize", 150), 150);
        EXPECT_FALSE(settings.WriteProfileInt("Setting", "BmpSize", 40));
        EXPECT_FALSE(settings.WriteProfileInt("Setting", "WinPosX", 40));
        EXPECT_EQ(ReadFile(path), c.bytes);
        // One notice covers both refused writes, and taking it empties it, so a caller can show it
        // without repeating itself.
        EXPECT_EQ(settings.TakeRefusalNotice(), path + SETTINGS_UNREADABLE_TEXT);
        EXPECT_EQ(settings.TakeRefusalNotice(), "");
    }
}

TEST(ProfileSettings, FileOverTheLimitIsNotWrittenAndSaysSoOnce) {
    TempFolder folder;
    const std::string path = folder / "Mosaikon.ini";
    // The settings ahead of the filler take 23 bytes, so the file exceeds the limit by 23 bytes.
    const std::string content = "[Setting]\r\nBmpSize=33\r\n" + std::string(MAX_SETTINGS_FILE, ';');
    WriteFile(path, content);
    ProfileSettings settings(path);
    // Creating the object raises no notice, although the file is already too large; that waits for
    // a refused write.
    EXPECT_EQ(settings.TakeRefusalNotice(), "");
    EXPECT_FALSE(settings.WriteProfileInt("Setting", "WinPosX", 1));
    EXPECT_FALSE(settings.WriteProfileInt("Setting", "WinPosY", 1));
    EXPECT_EQ(settings.TakeRefusalNotice(), path + SETTINGS_TOO_LARGE_TEXT);
    EXPECT_EQ(settings.TakeRefusalNotice(), "");
    EXPECT_EQ(ReadFile(path), content);
}

// A section name whose second byte is 0x5D ("ゾ" is 83 5D in CP932) does not
// end there; in a UTF-8 file the same bytes are read byte-wise.
TEST(ProfileSettings, DoubleByteSectionNamesAreReadAsCharacters) {
    TempFolder folder;
    const std::string path = folder / "Mosaikon.ini";
    const std::string zo = "\x83\x5D"; // ゾ
    // 5D is also the code of ], so a byte-wise scan would end the first name after 83. The second
    // name holds 5D three times, which tests that the scan steps over whole characters.
    WriteFile(path, "[" + zo + "]\r\nBmpSize=10\r\n[" + zo +
                        "\x83\x5D\x96\x5D]\r\nBmpSize=11\r\n[Setting]\r\nBmpSize=20\r\n");
    ProfileSettings settings(path);
    EXPECT_EQ(settings.GetProfileInt(zo, "BmpSize", 0), 10);
    EXPECT_EQ(settings.GetProfileInt(zo + "\x83\x5D\x96\x5D", "BmpSize", 0), 11);
    // A name cut off at the first 5D would be 83 alone, so this lookup must find nothing and give
    // the default.
    EXPECT_EQ(settings.GetProfileInt("\x83", "BmpSize", 0), 0);
    EXPECT_EQ(settings.GetProfileInt("Setting", "BmpSize", 0), 20);
    ASSERT_TRUE(settings.WriteProfileInt("Setting", "BmpSize", 21));
    EXPECT_EQ(settings.GetProfileInt(zo, "BmpSize", 0), 10);

    // UTF-8 with its mark: "[あ]" is 5B E3 81 82 5D, whose 82 5D is no character.
    WriteFile(path, "\xEF\xBB\xBF[\xE3\x81\x82]\r\nBmpSize=12\r\n");
    EXPECT_EQ(settings.GetProfileInt("\xE3\x81\x82", "BmpSize", 0), 12);
}

TEST(ReadLeadingInteger, ReadsLikeAtoi) {
    struct Row {
        const char* text;
        // Holds nullopt when no digit follows the optional blanks and sign, so a real 0 can be
        // told from no number.
        std::optional<int> value;
        // Expected true when the value had to be clamped: -2147483649 gives INT_MIN with the flag,
        // while -2147483648 gives the same number without it. GetProfileInt differs and falls back
        // to its default for such text.
        bool outOfRange;
    };
    const Row rows[] = {
        {"150", 150, false},
        {"0", 0, false},
        {"", std::nullopt, false},
        {"abc", std::nullopt, false},
        {"12px", 12, false},
        {"  -7", -7, false},
        {"+5", 5, false},
        {"- 5", std::nullopt, false},
        {"99999999999", INT_MAX, true},
        {"-2147483648", INT_MIN, false},
        {"-2147483649", INT_MIN, true},
        {"2147483647", INT_MAX, false},
        {"\t\v 42 ", 42, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // Starts as the opposite of the expected flag, so the check passes only if the function
        // writes it.
        bool outOfRange = !row.outOfRange;
        EXPECT_EQ(ReadLeadingInteger(row.text, &outOfRange), row.value);
        if (row.value) {
            EXPECT_EQ(outOfRange, row.outOfRange);
        }
        // what the settings sheet stores for its size text
        EXPECT_EQ(ReadLeadingInteger(row.text).value_or(0), row.value.value_or(0));
    }
}

} // namespace
