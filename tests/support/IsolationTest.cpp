// Each test process keeps its files in a folder of its own and removes it.
#include "tests/support/TestIsolation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(TestIsolation, TemporaryRuntimeAndConfigFoldersAreThisProcesss) {
    const std::string& folder = testisolation::ProcessFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(std::string(std::getenv("TMPDIR")), folder);
    EXPECT_EQ(std::string(std::getenv("XDG_RUNTIME_DIR")), folder + "/runtime");
    EXPECT_EQ(std::string(std::getenv("XDG_CONFIG_HOME")), folder + "/config");
    struct stat st {};
    ASSERT_EQ(::stat((folder + "/runtime").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::getuid());
    EXPECT_EQ(std::filesystem::temp_directory_path().string(), folder);
    EXPECT_EQ(std::filesystem::current_path().string(), folder + "/work");
}

// Run only by the test below, in a child process (disabled otherwise): leaves
// a file behind and says where its folder is.
TEST(TestIsolation, DISABLED_ChildLeavesAFile) {
    std::ofstream(testisolation::ProcessFolder() + "/runtime/left-behind.sock") << "x";
    std::printf("FOLDER=%s\n", testisolation::ProcessFolder().c_str());
}

TEST(TestIsolation, FolderGoesWithTheProcess) {
    const std::string command =
        "/proc/" + std::to_string(::getpid()) +
        "/exe --gtest_also_run_disabled_tests --gtest_filter=TestIsolation.DISABLED_ChildLeavesAFile";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_TRUE(pipe);
    std::string out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    ASSERT_EQ(::pclose(pipe), 0) << out;
    const size_t at = out.find("FOLDER=");
    ASSERT_NE(at, std::string::npos) << out;
    const std::string childFolder = out.substr(at + 7, out.find('\n', at) - at - 7);
    // the child's folder lay inside ours (its TMPDIR was ours) and is gone
    EXPECT_EQ(childFolder.rfind(testisolation::ProcessFolder() + "/", 0), 0u) << childFolder;
    EXPECT_FALSE(std::filesystem::exists(childFolder));
}

} // namespace
