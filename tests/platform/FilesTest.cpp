#include "Files.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <sys/resource.h>

using namespace platform;

namespace {

TEST(WriteFileAtomically, CreatesAndReplacesWithExactBytes) {
    TempFolder folder;
    const std::string path = folder / "out.bmp";
    const std::string first("BM\0\0\xff\r\n\x1a", 8);
    ASSERT_TRUE(WriteFileAtomically(path, first));
    EXPECT_EQ(ReadFile(path), first);

    std::string large(3 * 1024 * 1024 + 17, '\0');
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 131 + (i >> 9));
    ASSERT_TRUE(WriteFileAtomically(path, large.data(), large.size()));
    EXPECT_EQ(ReadFile(path), large);

    ASSERT_TRUE(WriteFileAtomically(path, std::string_view()));
    EXPECT_TRUE(FileExists(path));
    EXPECT_EQ(ReadFile(path), "");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"out.bmp"});
}

TEST(WriteFileAtomically, FailsWhenTheFolderIsAFile) {
    TempFolder folder;
    WriteFile(folder / "plain", "keep me");
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(folder / "plain/out.bmp", "data", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadFile(folder / "plain"), "keep me");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"plain"});
}

TEST(WriteFileAtomically, FailedRenameLeavesNoTemporaryFile) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "target");
    WriteFile(folder / "target/inside", "x");
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(folder / "target", "data", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(DirectoryExists(folder / "target"));
    EXPECT_EQ(ReadFile(folder / "target/inside"), "x");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"target"});
}

// A full disk, simulated by a file-size limit: the write of the temporary
// file fails part way, and the old file must stay whole.
TEST(WriteFileAtomically, FailedWriteKeepsTheOldFile) {
    TempFolder folder;
    const std::string path = folder / "Mosaikon.ini";
    const std::string old = "[Setting]\r\nBmpSize=150\r\n";
    WriteFile(path, old);

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);

    const std::string big(100000, 'x');
    std::string error;
    const bool written = WriteFileAtomically(path, big, &error);

    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadFile(path), old);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"Mosaikon.ini"});
}

TEST(WriteFileAtomically, RejectsAPathWithoutAName) {
    TempFolder folder;
    EXPECT_FALSE(WriteFileAtomically("", "data"));
    EXPECT_FALSE(WriteFileAtomically(folder.Path() + "/", "data"));
    EXPECT_TRUE(folder.Entries().empty());
}

TEST(CreateUniqueTempFile, MakesDistinctEmptyFilesInTmpdir) {
    TempFolder folder;
    ScopedEnv tmpdir("TMPDIR", folder.Path().c_str());
    std::set<std::string> names;
    for (int i = 0; i < 50; ++i) {
        const std::string path = CreateUniqueTempFile("mkn", ".tmp");
        ASSERT_FALSE(path.empty());
        EXPECT_TRUE(FileExists(path));
        EXPECT_EQ(ReadFile(path), "");
        const std::filesystem::path p(path);
        EXPECT_TRUE(std::filesystem::equivalent(p.parent_path(), folder.Path()));
        const std::string name = p.filename().string();
        EXPECT_EQ(name.substr(0, 3), "mkn");
        EXPECT_EQ(name.substr(name.size() - 4), ".tmp");
        EXPECT_GT(name.size(), 7u);
        names.insert(path);
    }
    EXPECT_EQ(names.size(), 50u);
    EXPECT_EQ(folder.Entries().size(), 50u);
}

TEST(CreateUniqueTempFile, DefaultsToTmpAndFailsInAMissingFolder) {
    {
        ScopedEnv tmpdir("TMPDIR", nullptr);
        const std::string path = CreateUniqueTempFile("mkn", ".bmp");
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(path.substr(0, 8), "/tmp/mkn");
        EXPECT_TRUE(FileExists(path));
        std::filesystem::remove(path);
    }
    TempFolder folder;
    ScopedEnv tmpdir("TMPDIR", (folder / "missing").c_str());
    EXPECT_EQ(CreateUniqueTempFile("mkn", ".tmp"), "");
}

TEST(FileQueries, TellFilesFromFolders) {
    TempFolder folder;
    WriteFile(folder / "file", "");
    std::filesystem::create_directory(folder / "dir");
    struct Case {
        std::string path;
        bool file;
        bool directory;
    };
    const Case cases[] = {{folder / "file", true, false},
                          {folder / "dir", false, true},
                          {folder / "missing", false, false},
                          {folder / "file/below", false, false},
                          {"", false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(FileExists(c.path), c.file) << c.path;
        EXPECT_EQ(DirectoryExists(c.path), c.directory) << c.path;
    }
}

} // namespace
