// The Windows file helpers and settings paths: UTF-8 paths with backslashes
// and drive letters, whatever the ANSI code page.

#include "platform/Files.h"
#include "platform/Settings.h"
#include "platform/TextCodec.h"
#include "platform/win/WideText.h"
#include "platform/win/WinPaths.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>
#include <windows.h>
#undef GetProfileInt // the system's macro for GetProfileIntA, not our member

using namespace platform;

namespace {

// "表示" and "ソフト": in CP932 their first characters end in the byte 0x5C,
// which no byte of UTF-8 is.
const std::string SHOW = "表示";
const std::string SOFT = "ソフト";
const std::string SHOW_CP932 = "\x95\x5C\x8E\xA6";

std::string ReadAnsi(const std::string& path) { return ReadWholeFile(path).value_or("<unreadable>"); }

std::wstring W(const std::string& utf8) { return win::Wide(utf8); }

TEST(WindowsPaths, JapaneseNamesSplitAtTheirSeparators) {
    struct Case {
        std::string path, parent, name;
    };
    const Case cases[] = {
        {"C:\\Tools\\Mosaikon.ini", "C:\\Tools", "Mosaikon.ini"},
        {"C:\\Mosaikon.ini", "C:\\", "Mosaikon.ini"},
        {"C:Mosaikon.ini", "C:", "Mosaikon.ini"},
        {"Mosaikon.ini", ".", "Mosaikon.ini"},
        {"\\\\server\\share\\a.bmp", "\\\\server\\share", "a.bmp"},
        {"Z:/work/tests/a.txt", "Z:/work/tests", "a.txt"},
        {"C:\\" + SOFT + "\\" + SHOW, "C:\\" + SOFT, SHOW},
        {"C:\\" + SHOW + "\\a" + SOFT, "C:\\" + SHOW, "a" + SOFT},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(win::ParentOf(c.path), c.parent) << c.path;
        EXPECT_EQ(win::NameOf(c.path), c.name) << c.path;
    }
    EXPECT_EQ(PATH_SEPARATOR, '\\');
}

TEST(WindowsFiles, AtomicWriteReplacesAndLeavesNoTemporaryFile) {
    TempFolder folder;
    const std::string folderPath = folder.Path() + "\\" + SHOW;
    ASSERT_TRUE(::CreateDirectoryW(W(folderPath).c_str(), nullptr));
    const std::string path = folderPath + "\\" + SOFT + ".bmp";
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(path, std::string("first\n"), &error)) << error;
    EXPECT_EQ(ReadAnsi(path), "first\n");
    ASSERT_TRUE(WriteFileAtomically(path, std::string("second\r\n\0x", 10), &error)) << error;
    EXPECT_EQ(ReadAnsi(path), std::string("second\r\n\0x", 10));
    ASSERT_TRUE(WriteFileAtomically(path, std::string(), &error, Durability::Deferred)) << error;
    EXPECT_EQ(ReadAnsi(path), "");
    EXPECT_TRUE(FileExists(path));
    EXPECT_TRUE(DirectoryExists(folderPath));
    EXPECT_FALSE(FileExists(folderPath));
    // Only the file itself is in the folder.
    WIN32_FIND_DATAW found;
    const HANDLE search = ::FindFirstFileW(W(folderPath + "\\*").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    int files = 0;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            ++files;
            EXPECT_EQ(std::wstring(found.cFileName), L"ソフト.bmp");
        }
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    EXPECT_EQ(files, 1);
}

TEST(WindowsFiles, FailedWriteKeepsTheOldFile) {
    TempFolder folder;
    const std::string path = folder.Path() + "\\kept.txt";
    ASSERT_TRUE(WriteFileAtomically(path, std::string("good")));
    // An open handle that shares nothing: the replacement cannot take its place.
    const HANDLE held = ::CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(path, std::string("bad"), &error));
    EXPECT_NE(error.find("cannot replace"), std::string::npos) << error;
    ::CloseHandle(held);
    EXPECT_EQ(ReadAnsi(path), "good");
    EXPECT_EQ(EntriesOf(folder.Path()), std::vector<std::string>{"kept.txt"});
    // No folder, no file.
    EXPECT_FALSE(WriteFileAtomically(folder.Path() + "\\missing\\a.txt", std::string("x"), &error));
    EXPECT_FALSE(WriteFileAtomically(folder.Path() + "\\", std::string("x"), &error));
}

TEST(WindowsFiles, ReadOnlyFileIsRefusedAndHiddenFileStaysHidden) {
    TempFolder folder;
    const std::string locked = folder.Path() + "\\locked.ini";
    ASSERT_TRUE(WriteFileAtomically(locked, std::string("old")));
    ASSERT_TRUE(::SetFileAttributesA(locked.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(WriteFileAtomically(locked, std::string("new")));
    EXPECT_EQ(ReadAnsi(locked), "old");
    ::SetFileAttributesA(locked.c_str(), FILE_ATTRIBUTE_NORMAL);

    const std::string hidden = folder.Path() + "\\hidden.ini";
    ASSERT_TRUE(WriteFileAtomically(hidden, std::string("old")));
    ASSERT_TRUE(::SetFileAttributesA(hidden.c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(WriteFileAtomically(hidden, std::string("new")));
    EXPECT_EQ(ReadAnsi(hidden), "new");
    EXPECT_TRUE(::GetFileAttributesA(hidden.c_str()) & FILE_ATTRIBUTE_HIDDEN);
    // A folder is no file to replace.
    EXPECT_FALSE(WriteFileAtomically(folder.Path(), std::string("x")));
    EXPECT_EQ(EntriesOf(folder.Path()), (std::vector<std::string>{"hidden.ini", "locked.ini"}));
}

TEST(WindowsFiles, DeviceIsWrittenThroughNotReplaced) {
    TempFolder folder;
    char previous[MAX_PATH];
    ::GetCurrentDirectoryA(sizeof previous, previous);
    ASSERT_TRUE(::SetCurrentDirectoryA(folder.Path().c_str()));
    std::string error;
    EXPECT_TRUE(WriteFileAtomically("NUL", std::string("abc"), &error)) << error;
    EXPECT_TRUE(folder.Entries().empty());
    ::SetCurrentDirectoryA(previous);
}

TEST(WindowsFiles, StaleTemporaryFilesOfEndedWritersAreRemoved) {
    TempFolder folder;
    // Process ids are multiples of four on Windows: 3 is never one.
    const std::string stale = ".a.bmp.3.abcdefgh.tmp";
    const std::string mine = ".b.bmp." + std::to_string(::GetCurrentProcessId()) + ".abcdefgh.tmp";
    const std::string other = ".c.txt.3.abcdefgh.tmp";
    for (const std::string& name : {stale, mine, other, std::string("d.bmp")})
        WriteFile(folder.Path() + "\\" + name, "x");
    long pid = 0;
    EXPECT_TRUE(IsStaleTempFileName(stale, &pid));
    EXPECT_EQ(pid, 3);
    const auto onlyBitmaps = [](std::string_view target) { return target.ends_with(".bmp"); };
    EXPECT_EQ(RemoveStaleTempFiles(folder.Path(), onlyBitmaps), 1u);
    EXPECT_EQ(EntriesOf(folder.Path()), (std::vector<std::string>{mine, other, "d.bmp"}));
}

TEST(WindowsFiles, ReadingAMissingFileSaysSo) {
    TempFolder folder;
    errno = 0;
    EXPECT_FALSE(ReadWholeFile(folder.Path() + "\\none.ini"));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(ReadWholeFile(folder.Path() + "\\no\\none.ini"));
    EXPECT_EQ(errno, ENOENT);
}

TEST(WindowsFiles, TemporaryFilesAreNewEmptyAndDistinct) {
    const std::string first = CreateUniqueTempFile("mkn", ".tmp");
    const std::string second = CreateUniqueTempFile("mkn", ".tmp");
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    for (const std::string& path : {first, second}) {
        EXPECT_TRUE(FileExists(path)) << path;
        EXPECT_EQ(ReadAnsi(path), "");
        EXPECT_EQ(win::NameOf(path).substr(0, 3), "mkn");
        EXPECT_TRUE(path.ends_with(".tmp"));
        EXPECT_EQ(path[1], ':') << "a drive letter: " << path;
        // Exclusive creation: the name cannot be created once more.
        EXPECT_EQ(::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr),
                  INVALID_HANDLE_VALUE);
        ::DeleteFileA(path.c_str());
    }
}

TEST(WindowsSettingsPath, LiesBesideTheExecutable) {
    ScopedEnv noIni("MOSAIKON_INI", nullptr);
    wchar_t module[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, module, MAX_PATH);
    ASSERT_GT(length, 0u);
    const std::string exe = win::Utf8(std::wstring_view(module, length));
    const std::string folder = exe.substr(0, exe.find_last_of('\\'));
    EXPECT_EQ(ExecutableDirectory(), folder);
    EXPECT_EQ(SettingsFilePath(), folder + "\\Mosaikon.ini");
    ScopedEnv named("MOSAIKON_INI", "C:\\elsewhere\\Mosaikon.ini");
    EXPECT_EQ(SettingsFilePath(), "C:\\elsewhere\\Mosaikon.ini");
}

TEST(WindowsSettingsPath, RelativeNameIsTakenFromTheCurrentFolder) {
    wchar_t current[MAX_PATH];
    const DWORD length = ::GetCurrentDirectoryW(MAX_PATH, current);
    ASSERT_GT(length, 0u);
    std::string folder = win::Utf8(std::wstring_view(current, length));
    if (folder.back() != '\\') folder += '\\';
    for (const char* absolute : {"C:\\a\\Mosaikon.ini", "Z:/tmp/Mosaikon.ini", "\\\\server\\share\\m.ini"}) {
        EXPECT_TRUE(IsAbsolutePath(absolute)) << absolute;
        ScopedEnv named("MOSAIKON_INI", absolute);
        EXPECT_EQ(SettingsFilePath(), absolute);
    }
    EXPECT_FALSE(IsAbsolutePath("conf\\m.ini"));
    EXPECT_FALSE(IsAbsolutePath("C:m.ini"));
    const std::string relative = "conf\\" + SHOW + ".ini";
    ScopedEnv named("MOSAIKON_INI", relative.c_str());
    EXPECT_EQ(SettingsFilePath(), folder + relative);
    AnchorSettingsPath();
    EXPECT_EQ(EnvironmentValue("MOSAIKON_INI"), folder + relative);
}

TEST(WindowsSettings, ReadsAndWritesThroughWindowsPaths) {
    TempFolder folder;
    const std::string path = folder.Path() + "\\" + SHOW + ".ini";
    ProfileSettings settings(path);
    EXPECT_EQ(settings.GetProfileInt("Setting", "BmpSize", 150), 150);
    ASSERT_TRUE(settings.WriteProfileInt("Setting", "BmpSize", 200));
    ASSERT_TRUE(settings.WriteProfileInt("Setting", "WinPosX", -3));
    EXPECT_EQ(ReadAnsi(path), "[Setting]\r\nBmpSize=200\r\nWinPosX=-3\r\n");
    EXPECT_EQ(settings.GetProfileInt("setting", "bmpsize", 150), 200);
    // The system's own reader agrees.
    EXPECT_EQ(::GetPrivateProfileIntW(L"Setting", L"WinPosX", 150, W(path).c_str()), -3);
}

TEST(WindowsTextCodec, NativeTextIsUtf8AndConvertedToCp932) {
    EXPECT_EQ(NativeToCp932("C:\\" + SHOW), "C:\\" + SHOW_CP932);
    // The JIS form of the wave dash, as on the other platforms; kept as UTF-8
    // where CP932 has no character.
    EXPECT_EQ(NativeToCp932("〜"), "\x81\x60");
    EXPECT_EQ(NativeToCp932("€"), "€");
}

} // namespace

namespace {

// The names in folder, through the wide call (any length, any character).
std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    const HANDLE search = ::FindFirstFileW(win::WidePath(folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::string name = win::Utf8(found.cFileName);
        if (name != "." && name != "..") names.push_back(name);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

TEST(WindowsFiles, NamesOutsideTheAnsiCodePageAreCreatedAsGiven) {
    TempFolder folder;
    for (const std::string name : {"€ 〜wave 😀.bmp", "café.txt", "表示 ソフト.bmp"}) {
        SCOPED_TRACE(name);
        const std::string path = folder.Path() + "\\" + name;
        std::string error;
        ASSERT_TRUE(WriteFileAtomically(path, name, &error)) << error;
        EXPECT_TRUE(FileExists(path));
        EXPECT_TRUE(IsRegularFile(path));
        EXPECT_EQ(ReadAnsi(path), name);
        std::FILE* file = OpenFileForReading(path);
        ASSERT_NE(file, nullptr);
        std::fclose(file);
    }
    EXPECT_EQ(NamesIn(folder.Path()),
              (std::vector<std::string>{"café.txt", "€ 〜wave 😀.bmp", "表示 ソフト.bmp"}));
    EXPECT_TRUE(CreateDirectories(folder.Path() + "\\出力\\€"));
    EXPECT_TRUE(DirectoryExists(folder.Path() + "\\出力\\€"));
}

TEST(WindowsFiles, DeviceNamesAreRefusedAndNulAloneDiscards) {
    TempFolder folder;
    struct Case {
        std::string name;
        bool refused;
    };
    const Case cases[] = {
        {"aux.bmp", true},  {"AUX", true},      {"nul.txt", true},   {"Com1.bmp", true},
        {"lpt9", true},     {"con", true},      {"prn.x.y", true},   {"COM\xC2\xB9.bmp", true},
        {"aux .bmp", true}, {"CONOUT$", true},  {"com0.bmp", false}, {"aux_.bmp", false},
        {"com10", false},   {"console", false}, {"nul", false},      {"NUL", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const bool written = WriteFileAtomically(folder.Path() + "\\" + c.name, std::string("x"), &error);
        EXPECT_EQ(written, !c.refused) << error;
        if (c.refused) {
            EXPECT_EQ(error,
                      "\"" + c.name + "\" is the name of a device on Windows; choose another file name");
        }
    }
    // Only the ordinary names became files; NUL took its byte and kept nothing.
    EXPECT_EQ(NamesIn(folder.Path()), (std::vector<std::string>{"aux_.bmp", "com0.bmp", "com10", "console"}));
    // The device namespace names a device on purpose.
    std::string error;
    EXPECT_TRUE(WriteFileAtomically("\\\\.\\NUL", std::string("x"), &error)) << error;
}

TEST(WindowsFiles, FailuresSayWhyInTheSystemsWords) {
    TempFolder folder;
    std::string error;
    ASSERT_FALSE(WriteFileAtomically(folder.Path() + "\\missing\\a.txt", std::string("x"), &error));
    const std::string notFound = win::ErrorText(ERROR_PATH_NOT_FOUND);
    EXPECT_TRUE(error.ends_with(": " + notFound)) << error;
    EXPECT_EQ(error.find("Windows error"), std::string::npos) << error;
    EXPECT_FALSE(ReadWholeFile(folder.Path() + "\\none.txt"));
    EXPECT_EQ(LastFileErrorText(), win::ErrorText(ERROR_FILE_NOT_FOUND));
    // The system's text, without the line end it comes with.
    for (const unsigned long code : {ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_DISK_FULL}) {
        const std::string text = win::ErrorText(code);
        EXPECT_FALSE(text.empty()) << code;
        EXPECT_NE(text.back(), '\n') << code;
        EXPECT_EQ(text.find("Windows error"), std::string::npos) << code;
    }
    // A code the system has no text for is named by its number.
    EXPECT_EQ(win::ErrorText(0x2FFFFFFF), "Windows error " + std::to_string(0x2FFFFFFF));
}

TEST(WindowsFiles, LongPathsAndLongNamesAreWrittenWhole) {
    TempFolder folder;
    // Folders to well over 260 characters, then names near and at the limit
    // of 255 that leave the temporary name no room of its own.
    std::string deep = folder.Path();
    while (deep.size() < 300) deep += "\\" + std::string(30, 'd');
    ASSERT_TRUE(CreateDirectories(deep));
    EXPECT_TRUE(DirectoryExists(deep));
    EXPECT_TRUE(IsWritableDirectory(deep));
    for (const std::size_t length : {10u, 230u, 245u, 255u}) {
        SCOPED_TRACE(length);
        const std::string name = std::string(length - 4, 'n') + ".bmp";
        for (const std::string& at : {folder.Path(), deep}) {
            const std::string path = at + "\\" + name;
            std::string error;
            ASSERT_TRUE(WriteFileAtomically(path, std::string("first"), &error)) << error;
            ASSERT_TRUE(WriteFileAtomically(path, std::string("second"), &error)) << error;
            EXPECT_EQ(ReadAnsi(path), "second");
            EXPECT_TRUE(IsRegularFile(path));
            EXPECT_TRUE(RemoveFile(path));
            EXPECT_TRUE(NamesIn(at).size() <= 1u) << "a temporary file stayed in " << at;
        }
    }
    // A stale temporary file with a cut-short name is still found.
    const std::string stale = "." + std::string(230, 'n') + ".3.abcdefgh.tmp";
    ASSERT_TRUE(WriteFileAtomically(deep + "\\" + stale, std::string("x")));
    EXPECT_EQ(RemoveStaleTempFiles(deep), 1u);
    EXPECT_TRUE(NamesIn(deep).empty());
}

} // namespace
