// mosaikon-cli in a folder shared with another local user (like /tmp): two
// users made for the test, one planting links and FIFOs, the other writing.
// Needs root (useradd, setpriv), as CI runs.
#include "tests/cli/CliRun.h"
#include "tests/support/TestUsers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class SharedFolderCli : public testing::Test {
protected:
    void SetUp() override {
        if (!TestUsers::CanMakeUsers()) GTEST_SKIP() << "needs root to make users";
        std::string pattern = (fs::temp_directory_path() / "mosaikon-shared-XXXXXX").string();
        ASSERT_TRUE(::mkdtemp(pattern.data()));
        m_base = pattern;
        ASSERT_EQ(::chmod(m_base.c_str(), 0755), 0);
        m_victim = m_users.Add("mknv");
        m_attacker = m_users.Add("mkna");
        ASSERT_FALSE(m_victim.empty());
        ASSERT_FALSE(m_attacker.empty());
        // The shared folder: root's, everybody may write, only owners delete.
        fs::create_directory(Shared());
        ASSERT_EQ(::chmod(Shared().c_str(), 01777), 0);
        fs::create_directory(Home());
        ASSERT_EQ(TestUsers::Shell("chown " + m_victim + ": " + clitest::Quote(Home())), 0);
        WriteAs(m_victim, Home() + "/.bashrc", "alias ls='ls -F'\n");
        WriteAs(m_victim, Home() + "/.profile", "PATH=$HOME/bin:$PATH\n");
        m_cli = TestUsers::CopyProgramInto(clitest::CliPath(), m_base);
        ASSERT_FALSE(m_cli.empty());
    }
    void TearDown() override {
        std::error_code ignored;
        if (!m_base.empty()) fs::remove_all(m_base, ignored);
    }

    // Runs a shell command as user; its standard error goes to m_stderr.
    int Run(const std::string& user, const std::string& command) {
        const std::string errPath = m_base + "/stderr";
        const std::string line = TestUsers::As(
            user, "HOME=" + clitest::Quote(Home()) + " MOSAIKON_INI=/nonexistent/Mosaikon.ini", command);
        // A run that waits forever is ended, so the test reports it instead of hanging.
        const int status = TestUsers::Shell("timeout -s KILL 60 " + line + " </dev/null >/dev/null 2>" +
                                            clitest::Quote(errPath));
        m_stderr = clitest::Slurp(errPath);
        return status;
    }
    void WriteAs(const std::string& user, const std::string& path, const std::string& content) {
        std::ofstream(path, std::ios::binary) << content;
        TestUsers::Shell("chown " + user + ": " + clitest::Quote(path));
    }
    std::string Cli(const std::string& args) const { return clitest::Quote(m_cli) + " " + args; }
    std::string Shared() const { return m_base + "/shared"; }
    std::string Home() const { return m_base + "/home"; }
    static bool IsLink(const std::string& path) { return fs::is_symlink(fs::symlink_status(path)); }
    static bool IsFifo(const std::string& path) { return fs::is_fifo(fs::symlink_status(path)); }

    TestUsers m_users;
    std::string m_base, m_victim, m_attacker, m_stderr, m_cli;
};

TEST_F(SharedFolderCli, EncodeFollowsOnlyItsOwnLink) {
    const std::string planted = Shared() + "/qr.bmp", own = Shared() + "/mine.bmp";
    ASSERT_EQ(Run(m_attacker, "ln -s " + clitest::Quote(Home() + "/.bashrc") + " " + clitest::Quote(planted)),
              0);
    EXPECT_EQ(Run(m_victim, Cli("encode -o " + clitest::Quote(planted) + " HELLO")), 1);
    EXPECT_EQ(m_stderr, "mosaikon-cli encode: cannot write " + planted +
                            ": it is a link of another user in the shared folder " + Shared() + "\n");
    EXPECT_EQ(clitest::Slurp(Home() + "/.bashrc"), "alias ls='ls -F'\n");
    EXPECT_TRUE(IsLink(planted));

    // The user's own link there is followed.
    ASSERT_EQ(Run(m_victim, "ln -s " + clitest::Quote(Home() + "/mine.bmp") + " " + clitest::Quote(own)), 0);
    EXPECT_EQ(Run(m_victim, Cli("encode -o " + clitest::Quote(own) + " HELLO")), 0) << m_stderr;
    EXPECT_EQ(clitest::Slurp(Home() + "/mine.bmp").substr(0, 2), "BM");
    EXPECT_TRUE(IsLink(own));
}

// Planted links at a numbered name and at the log, a planted FIFO at another
// numbered name: each refused and named, the run ends on its own, the
// victim's files untouched.
TEST_F(SharedFolderCli, BatchWritesNoPlantedNodeAndNeverWaits) {
    const std::string in = Home() + "/in.txt";
    WriteAs(m_victim, in, "A\nB\nC\nD\n\n");
    ASSERT_EQ(Run(m_attacker, "ln -s " + clitest::Quote(Home() + "/.bashrc") + " " +
                                  clitest::Quote(Shared() + "/000002.bmp") + " && ln -s " +
                                  clitest::Quote(Home() + "/.profile") + " " +
                                  clitest::Quote(Shared() + "/mosaikon.log") + " && mkfifo -m 666 " +
                                  clitest::Quote(Shared() + "/000003.bmp")),
              0);
    EXPECT_EQ(Run(m_victim, Cli("batch -j 2 " + clitest::Quote(in) + " " + clitest::Quote(Shared()))), 1);
    const std::string link = ": it is a link of another user in the shared folder " + Shared() + "\n";
    // each named once with its reason: the pictures under the message, the log by the command
    for (const std::string& line :
         {"ファイルオープンエラー\ncannot write " + Shared() + "/000002.bmp" + link,
          "ファイルオープンエラー\ncannot write " + Shared() + "/000003.bmp: not a regular file\n",
          "mosaikon-cli batch: cannot write " + Shared() + "/mosaikon.log" + link})
        EXPECT_NE(m_stderr.find(line), std::string::npos) << line << m_stderr;
    EXPECT_EQ(clitest::Slurp(Home() + "/.bashrc"), "alias ls='ls -F'\n");
    EXPECT_EQ(clitest::Slurp(Home() + "/.profile"), "PATH=$HOME/bin:$PATH\n");
    EXPECT_TRUE(IsLink(Shared() + "/000002.bmp"));
    EXPECT_TRUE(IsLink(Shared() + "/mosaikon.log"));
    EXPECT_TRUE(IsFifo(Shared() + "/000003.bmp"));
    for (const char* name : {"000001.bmp", "000004.bmp"}) {
        struct stat info;
        ASSERT_EQ(::lstat((Shared() + "/" + name).c_str(), &info), 0) << name;
        EXPECT_TRUE(S_ISREG(info.st_mode)) << name;
        EXPECT_NE(info.st_uid, 0u) << name << " is the victim's";
    }
}

} // namespace
