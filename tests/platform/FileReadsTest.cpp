// The reading side of the file helpers and the environment, alike on every
// platform: UTF-8 names, the question whether a path is a plain file, and the
// reason a read failed.
#include "platform/Files.h"
#include "platform/Settings.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

using namespace platform;

namespace {

#ifdef _WIN32
// A path that exists on every machine of the platform without setup, but is no regular file.
constexpr const char* DEVICE = "NUL";
#else
constexpr const char* DEVICE = "/dev/null";
#endif

TEST(FileReads, PlainFilesAreToldFromFoldersDevicesAndNothing) {
    TempFolder folder;
    const std::string file = JoinPath(folder.Path(), "表示 € 😀.txt");
    // The euro sign and the emoji are not in CP932, so a name passed through that code page on the
    // way to the system would not find its file.
    ASSERT_TRUE(WriteFileAtomically(file, std::string("x")));
    ASSERT_TRUE(CreateDirectories(JoinPath(folder.Path(), "出力")));
    struct Case {
        std::string path;
        bool regular;
        int error;
    };
    // The reason tells two refusals apart: something of another kind is there (EINVAL), or nothing
    // is there (ENOENT).
    const Case cases[] = {
        {file, true, 0},
        {JoinPath(folder.Path(), "出力"), false, EINVAL},
        {DEVICE, false, EINVAL},
        {JoinPath(folder.Path(), "missing.txt"), false, ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Cleared so that a value left by the case before cannot satisfy the check below.
        errno = 0;
        EXPECT_EQ(IsRegularFile(c.path), c.regular);
        // On success errno is not looked at; the 0 in the first row is only a filler.
        if (!c.regular) {
            EXPECT_EQ(errno, c.error);
        }
    }
}

TEST(FileReads, FilesWithAnyNameOpenForReading) {
    TempFolder folder;
    const std::string path = JoinPath(folder.Path(), "〜wave café 表示.txt");
    // The length 14 is given because the text has a zero byte in it: 8 letters and a space's worth
    // of text, CR LF, the zero, then 3 more.
    ASSERT_TRUE(WriteFileAtomically(path, std::string("line one\r\n\0two", 14)));
    std::FILE* file = OpenFileForReading(path);
    ASSERT_NE(file, nullptr);
    char buffer[32];
    const std::size_t got = std::fread(buffer, 1, sizeof buffer, file);
    std::fclose(file);
    EXPECT_EQ(std::string(buffer, got), std::string("line one\r\n\0two", 14)); // binary: no CR taken away
    EXPECT_EQ(ReadWholeFile(path), std::string("line one\r\n\0two", 14));
    EXPECT_EQ(OpenFileForReading(JoinPath(folder.Path(), "missing.txt")), nullptr);
}

TEST(FileReads, FailedReadSaysWhyInWords) {
    TempFolder folder;
    // This failure sets the reason that is asked for next, so no other file call may come between.
    ASSERT_FALSE(ReadWholeFile(JoinPath(folder.Path(), "missing.txt")));
    const std::string why = LastFileErrorText();
    EXPECT_FALSE(why.empty());
    // Words are wanted, not a bare number in the style of "error 2".
    EXPECT_EQ(why.find("error "), std::string::npos) << why;
#ifndef _WIN32
    // The exact wording is compared only where strerror is its source; elsewhere the test asks
    // just for some words.
    EXPECT_EQ(why, std::strerror(ENOENT));
#endif
}

TEST(FileReads, EnvironmentValuesAreNativeText) {
    {
        ScopedEnv named("MOSAIKON_TEST_VALUE", "C:\\表示 €\\Mosaikon.ini");
        EXPECT_EQ(EnvironmentValue("MOSAIKON_TEST_VALUE"), "C:\\表示 €\\Mosaikon.ini");
    }
    // Outside the block the variable is gone again, and an unset one reads as an empty string.
    EXPECT_EQ(EnvironmentValue("MOSAIKON_TEST_VALUE"), "");
}

} // namespace
