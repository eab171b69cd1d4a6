// mosaikon-cli batch: files, log, messages on standard error and exit codes.
#include "tests/support/ReadableSizes.h"

#include "tests/support/PictureFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// This build's program, or the one MOSAIKON_CLI names (as in CliRun.h).
const std::string CLI = [] {
    const char* other = std::getenv("MOSAIKON_CLI");
    return other && *other ? std::string(other) : std::string(MOSAIKON_BIN_DIR) + "/mosaikon-cli";
}();
const std::string FINISHED = "QRｺｰﾄﾞの生成が終了しました。";

class BatchCli : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "mosaikon-cli-batch-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data()));
        m_dir = pattern;
        fs::create_directory(Out());
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }
    std::string Path(const std::string& name) const { return m_dir + "/" + name; }
    std::string Out() const { return Path("out"); }
    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Runs "mosaikon-cli batch ARGS" with the settings file of this test;
    // returns the exit status and keeps standard error.
    int Batch(const std::string& args) {
        const std::string command = "MOSAIKON_INI='" + Path("Mosaikon.ini") + "' '" + CLI + "' batch " +
                                    args + " </dev/null >'" + Path("stdout") + "' 2>'" + Path("stderr") + "'";
        const int status = std::system(command.c_str());
        m_stdout = Read(Path("stdout"));
        m_stderr = Read(Path("stderr"));
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Quoted(const std::string& name) const { return "'" + Path(name) + "'"; }

    std::string m_dir;
    std::string m_stderr;
    std::string m_stdout;
};

TEST_F(BatchCli, EveryLineWrittenExitsZero) {
    Write("in.txt", "A\nB\n");
    EXPECT_EQ(Batch(Quoted("in.txt") + " " + Quoted("out")), 0);
    EXPECT_EQ(m_stderr, FINISHED + "\n");
    EXPECT_TRUE(fs::exists(Out() + "/000001.bmp"));
    EXPECT_TRUE(fs::exists(Out() + "/000002.bmp"));
    EXPECT_FALSE(fs::exists(Out() + "/mosaikon.log"));
}

TEST_F(BatchCli, SkippedLinesExitThreeAndNameTheLog) {
    Write("in.txt", "A\n\nB");
    EXPECT_EQ(Batch(Quoted("in.txt") + " " + Quoted("out")), 3);
    const std::string log = Out() + "/mosaikon.log";
    EXPECT_EQ(m_stderr,
              FINISHED + "\n" + log + "にログファイルを保存しました。\nログファイルを表示しますか？\n");
    const std::string content = Read(log);
    EXPECT_EQ(content.substr(content.size() - 16), "------\r\n000002\r\n");
}

TEST_F(BatchCli, MissingFileOrFolderExitsOne) {
    Write("in.txt", "A\n");
    EXPECT_EQ(Batch(Quoted("none.txt") + " " + Quoted("out")), 1);
    EXPECT_EQ(m_stderr,
              Path("none.txt") +
                  "\nファイルが見つかりません。\n指定したファイル名が正しいかどうか確認してください。\n");
    EXPECT_EQ(Batch(Quoted("in.txt") + " " + Quoted("nowhere")), 1);
    EXPECT_EQ(
        m_stderr,
        Path("nowhere") +
            "\nディレクトリが見つかりません。\n指定したディレクトリ名が正しいかどうか確認してください。\n");
    EXPECT_TRUE(fs::is_empty(Out()));
}

TEST_F(BatchCli, LogThatCannotBeWrittenExitsOne) {
    Write("in.txt", "\n");
    fs::create_directory(Out() + "/mosaikon.log");
    EXPECT_EQ(Batch(Quoted("in.txt") + " " + Quoted("out")), 1);
}

TEST_F(BatchCli, UnwritableFileIsReportedAndLogged) {
    Write("in.txt", "A\nB\nC\n");
    fs::create_directory(Out() + "/000002.bmp");
    EXPECT_EQ(Batch(Quoted("in.txt") + " " + Quoted("out")), 3);
    EXPECT_EQ(m_stderr.rfind("ファイルオープンエラー\n", 0), 0u) << m_stderr;
    EXPECT_NE(Read(Out() + "/mosaikon.log").find("\r\n000002\r\n"), std::string::npos);
}

// A settings file saved as UTF-16LE with its mark (Notepad's "Unicode") is read.
TEST_F(BatchCli, Utf16SettingsFileIsRead) {
    Write("in.txt", "A\n");
    std::string ini = "\xFF\xFE";
    for (char c : std::string("; \r\n[Setting]\r\nBmpSize=57\r\n")) ini += std::string{c, '\0'};
    Write("Mosaikon.ini", ini);
    EXPECT_EQ(Batch(Quoted("in.txt") + " " + Quoted("out")), 0) << m_stderr;
    EXPECT_EQ(fs::file_size(Out() + "/000001.bmp"), 62u + 8 * 57);
    EXPECT_EQ(Read(Path("Mosaikon.ini")), ini);
}

// The pixel size: -s, else BmpSize of the settings file, else 150.
TEST_F(BatchCli, PixelSize) {
    Write("in.txt", "A\n");
    EXPECT_EQ(Batch(Quoted("in.txt") + " " + Quoted("out")), 0);
    EXPECT_EQ(fs::file_size(Out() + "/000001.bmp"), 3062u);
    Write("Mosaikon.ini", "[Setting]\r\nBmpSize=57\r\n");
    EXPECT_EQ(Batch(Quoted("in.txt") + " " + Quoted("out")), 0);
    EXPECT_EQ(fs::file_size(Out() + "/000001.bmp"), 62u + 8 * 57);
    EXPECT_EQ(Batch("-s 33 " + Quoted("in.txt") + " " + Quoted("out")), 0);
    EXPECT_EQ(fs::file_size(Out() + "/000001.bmp"), 326u);
}

TEST_F(BatchCli, ThreadsGiveTheSameFiles) {
    std::string lines;
    for (int i = 0; i < 60; ++i) lines += i % 7 == 3 ? "\n" : "line " + std::to_string(i * 131) + "\\r\\n\n";
    Write("in.txt", lines);
    fs::create_directory(Path("one"));
    EXPECT_EQ(Batch("--replace-newline -j 1 " + Quoted("in.txt") + " " + Quoted("one")), 3);
    EXPECT_EQ(Batch("--replace-newline -j 8 " + Quoted("in.txt") + " " + Quoted("out")), 3);
    int compared = 0;
    for (const auto& entry : fs::directory_iterator(Path("one"))) {
        EXPECT_EQ(Read(entry.path().string()), Read(Out() + "/" + entry.path().filename().string()));
        ++compared;
    }
    EXPECT_EQ(compared, 60 - 9 + 1); // 9 empty lines, plus the log
}

TEST_F(BatchCli, UsageErrorsExitTwo) {
    EXPECT_EQ(Batch(""), 2);
    EXPECT_EQ(Batch("-j 0 a b"), 2);
    EXPECT_EQ(Batch("--bogus a b"), 2);
}

// Pixel sizes outside 0-300 are refused before anything is written, as encode -s does.
TEST_F(BatchCli, PixelSizeOutOfRangeIsAUsageError) {
    Write("in.txt", "A\n");
    for (const std::string size : {"-5", "301", "1000000"}) {
        EXPECT_EQ(Batch("-s " + size + " " + Quoted("in.txt") + " " + Quoted("out")), 2) << size;
        EXPECT_NE(m_stderr.find("-s takes a pixel size from 0 to 300"), std::string::npos) << m_stderr;
    }
    EXPECT_TRUE(fs::is_empty(Out()));
    EXPECT_EQ(Batch("-s 300 " + Quoted("in.txt") + " " + Quoted("out")), 0);
}

} // namespace

namespace {

// The lines' bytes as the symbol holds them.
std::string Decoded(const std::string& bmp) {
    const auto image = qroracle::MonochromeBmpImage(bmp);
    if (!image) return "(no bitmap)";
    const auto symbol = qroracle::DecodeWithZxing(*image);
    return symbol ? symbol->bytes : "(not read)";
}

// CP932 whose bytes are also UTF-8 without a three-byte sequence stays CP932;
// --input-encoding overrides; the summary names the encoding used.
TEST_F(BatchCli, InputEncodingIsNamedAndCanBeChosen) {
    const std::string katakanaPairs = "\xCE\xB1\xCE\xB1"; // ﾎｱﾎｱ in CP932, αα in UTF-8
    Write("in.txt", katakanaPairs + "\n");
    const struct {
        const char* option;
        const char* named;
        std::string bytes;
    } cases[] = {
        {"", "CP932", katakanaPairs},
        {"--input-encoding auto ", "CP932", katakanaPairs},
        {"--input-encoding utf-8 ", "UTF-8", "\x83\xBF\x83\xBF"},
        {"--input-encoding cp932 ", "CP932", katakanaPairs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        ASSERT_EQ(Batch(std::string(c.option) + Quoted("in.txt") + " " + Quoted("out")), 0) << m_stderr;
        EXPECT_EQ(m_stdout,
                  std::string("1 lines read as ") + c.named + ": 1 files written, 0 lines not generated\n");
        EXPECT_EQ(Decoded(Read(Out() + "/000001.bmp")), c.bytes);
    }
    // a file with kana is UTF-8 by itself
    Write("kana.txt", "\xE3\x81\x82\n\xCE\xB1\n"); // あ, α
    ASSERT_EQ(Batch(Quoted("kana.txt") + " " + Quoted("out")), 0) << m_stderr;
    EXPECT_EQ(m_stdout, "2 lines read as UTF-8: 2 files written, 0 lines not generated\n");
    EXPECT_EQ(Decoded(Read(Out() + "/000001.bmp")), "\x82\xA0");
    EXPECT_EQ(Decoded(Read(Out() + "/000002.bmp")), "\x83\xBF");

    EXPECT_EQ(Batch("--input-encoding latin1 " + Quoted("in.txt") + " " + Quoted("out")), 2);
    EXPECT_NE(m_stderr.find("--input-encoding takes auto, cp932 or utf-8"), std::string::npos) << m_stderr;
}

// Hidden temporary files in a folder.
std::vector<std::string> TempFilesIn(const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.front() == '.' && name.ends_with(".tmp")) found.push_back(name);
    }
    return found;
}

// A pipe or FIFO can be read once: every line still gives its file.
TEST_F(BatchCli, InputThatCanBeReadOnlyOnceGivesEveryLine) {
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
    std::thread writer([&] { std::ofstream(Path("fifo"), std::ios::binary) << "A\n\nB\nC"; });
    EXPECT_EQ(Batch(Quoted("fifo") + " " + Quoted("out")), 3) << m_stderr; // line 2 logged
    writer.join();
    EXPECT_TRUE(fs::exists(Out() + "/000001.bmp"));
    EXPECT_TRUE(fs::exists(Out() + "/000003.bmp"));
    EXPECT_TRUE(fs::exists(Out() + "/000004.bmp"));
    EXPECT_EQ(Read(Out() + "/mosaikon.log").substr(Read(Out() + "/mosaikon.log").size() - 8), "000002\r\n");
    EXPECT_NE(m_stdout.find("4 lines read"), std::string::npos) << m_stdout;
}

// A line longer than any symbol holds is skipped and logged without being
// held whole; the lines around it are written.
TEST_F(BatchCli, OverlongLineIsLoggedAndTheOthersWritten) {
    Write("in.txt", "A\n" + std::string(5 * 1024 * 1024, '7') + "\nB\n");
    EXPECT_EQ(Batch("-j 4 " + Quoted("in.txt") + " " + Quoted("out")), 3) << m_stderr;
    EXPECT_TRUE(fs::exists(Out() + "/000001.bmp"));
    EXPECT_FALSE(fs::exists(Out() + "/000002.bmp"));
    EXPECT_TRUE(fs::exists(Out() + "/000003.bmp"));
    const std::string log = Read(Out() + "/mosaikon.log");
    EXPECT_EQ(log.substr(log.size() - 8), "000002\r\n");
}

// Ctrl-C while the input is still coming: the run stops, says so, leaves no
// temporary file, and the process ends by the signal.
TEST_F(BatchCli, InterruptStopsTheRunAndLeavesNoTemporaryFile) {
    ASSERT_EQ(::mkfifo(Path("endless").c_str(), 0600), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int out = ::open(Path("stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(Path("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::setenv("MOSAIKON_INI", Path("Mosaikon.ini").c_str(), 1);
        ::signal(SIGINT, SIG_DFL);
        ::execl(CLI.c_str(), CLI.c_str(), "batch", Path("endless").c_str(), Out().c_str(), nullptr);
        ::_exit(127);
    }
    // The open returns once the run reads the FIFO, its handlers in place.
    const int fifo = ::open(Path("endless").c_str(), O_WRONLY);
    ASSERT_GE(fifo, 0);
    const std::string lines = "A\nB\nC\n";
    ASSERT_EQ(::write(fifo, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    ASSERT_EQ(::kill(child, SIGINT), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(fifo);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
    EXPECT_NE(Read(Path("stderr")).find("QRｺｰﾄﾞの生成を中止しました。"), std::string::npos)
        << Read(Path("stderr"));
    EXPECT_NE(Read(Path("stdout")).find("0 files written"), std::string::npos) << Read(Path("stdout"));
    EXPECT_TRUE(TempFilesIn(Out()).empty());
    EXPECT_TRUE(fs::is_empty(Out()));
}

// Waits for child for up to seconds; false when it is still running.
bool EndedWithin(pid_t child, int seconds, int* status) {
    for (int i = 0; i < seconds * 20; ++i) {
        if (::waitpid(child, status, WNOHANG) == child) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Starts "mosaikon-cli batch TEXT OUT" with its output kept in stdout and stderr.
pid_t StartBatch(const std::string& cli, const std::string& text, const std::string& out,
                 const std::string& stdoutPath, const std::string& stderrPath, const std::string& ini) {
    const pid_t child = ::fork();
    if (child == 0) {
        const int o = ::open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int e = ::open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(o, 1);
        ::dup2(e, 2);
        ::setenv("MOSAIKON_INI", ini.c_str(), 1);
        ::signal(SIGTERM, SIG_DFL);
        ::execl(cli.c_str(), cli.c_str(), "batch", text.c_str(), out.c_str(), nullptr);
        ::_exit(127);
    }
    return child;
}

// A FIFO at a numbered name is a line not generated, never a wait: the run
// has ended by itself when SIGTERM would come after a second.
TEST_F(BatchCli, FifoAtAFileNameIsLoggedNotWaitedFor) {
    Write("in.txt", "A\nB\nC\n");
    ASSERT_EQ(::mkfifo((Out() + "/000002.bmp").c_str(), 0600), 0);
    const pid_t child =
        StartBatch(CLI, Path("in.txt"), Out(), Path("stdout"), Path("stderr"), Path("Mosaikon.ini"));
    ASSERT_GT(child, 0);
    int status = 0;
    const bool ended = EndedWithin(child, 1, &status);
    if (!ended) {
        ::kill(child, SIGTERM);
        if (!EndedWithin(child, 10, &status)) ::kill(child, SIGKILL), ::waitpid(child, &status, 0);
    }
    EXPECT_TRUE(ended) << "still running after a second";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
    EXPECT_NE(
        Read(Path("stderr"))
            .find("ファイルオープンエラー\ncannot write " + Out() + "/000002.bmp: not a regular file\n"),
        std::string::npos)
        << Read(Path("stderr"));
    EXPECT_EQ(Read(Out() + "/mosaikon.log").substr(Read(Out() + "/mosaikon.log").size() - 16),
              "------\r\n000002\r\n");
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(Out() + "/000002.bmp")));
    EXPECT_TRUE(fs::exists(Out() + "/000003.bmp"));
}

// A FIFO as the text file that nobody writes: SIGTERM ends the wait, the run
// says it stopped, and the process ends by the signal.
TEST_F(BatchCli, TermEndsTheWaitForAFifoWriter) {
    ASSERT_EQ(::mkfifo(Path("silent").c_str(), 0600), 0);
    const pid_t child =
        StartBatch(CLI, Path("silent"), Out(), Path("stdout"), Path("stderr"), Path("Mosaikon.ini"));
    ASSERT_GT(child, 0);
    int status = 0;
    EXPECT_FALSE(EndedWithin(child, 1, &status)) << "it waits for a writer";
    ASSERT_EQ(::kill(child, SIGTERM), 0);
    const bool ended = EndedWithin(child, 10, &status);
    if (!ended) ::kill(child, SIGKILL), ::waitpid(child, &status, 0);
    EXPECT_TRUE(ended);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_NE(Read(Path("stderr")).find("QRｺｰﾄﾞの生成を中止しました。"), std::string::npos)
        << Read(Path("stderr"));
    EXPECT_TRUE(fs::is_empty(Out()));
}

// The output folder goes away during a 100,000-line run: one message naming
// it and what was written, then the run ends; no line after line of errors.
TEST_F(BatchCli, OutputFolderRemovedDuringTheRunEndsItWithOneMessage) {
    std::string content;
    for (int i = 1; i <= 100000; ++i) content += "line " + std::to_string(i) + "\n";
    Write("in.txt", content);
    Write("Mosaikon.ini", "[Setting]\r\nBmpSize=58\r\n");
    const pid_t child =
        StartBatch(CLI, Path("in.txt"), Out(), Path("stdout"), Path("stderr"), Path("Mosaikon.ini"));
    ASSERT_GT(child, 0);
    for (int i = 0; i < 600 && !fs::exists(Out() + "/000100.bmp"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Renamed away at once, then gone: the run can write nothing more there.
    fs::rename(Out(), Path("moved"));
    int status = 0;
    const bool ended = EndedWithin(child, 60, &status);
    if (!ended) ::kill(child, SIGKILL), ::waitpid(child, &status, 0);
    ASSERT_TRUE(ended);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    std::size_t written = 0;
    for (const auto& entry : fs::directory_iterator(Path("moved")))
        written += entry.path().extension() == ".bmp";
    const std::string err = Read(Path("stderr"));
    const std::string head =
        Out() + "\nディレクトリが見つかりません。\n指定したディレクトリ名が正しいかどうか確認してください。\n"
                "QRｺｰﾄﾞの生成を中止しました。\n";
    EXPECT_EQ(err.rfind(head, 0), 0u) << err.substr(0, 2000);
    EXPECT_NE(err.find("個のファイルを出力しました。"), std::string::npos) << err.substr(0, 2000);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 5) << err.substr(0, 2000);
    EXPECT_NE(err.find("行を処理し、" + std::to_string(written) + "個のファイル"), std::string::npos)
        << written << " files\n"
        << err;
    EXPECT_NE(Read(Path("stdout")).find(": " + std::to_string(written) + " files written"), std::string::npos)
        << Read(Path("stdout"));
    EXPECT_FALSE(fs::exists(Out()));
}

// After a run that was killed mid-write, the next run removes its temporary
// files, and only those: a running writer's, and foreign names, stay.
TEST_F(BatchCli, StaleTemporaryFilesOfAKilledRunAreRemoved) {
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ASSERT_GT(ended, 0);
    ::waitpid(ended, nullptr, 0);
    const std::string dead = std::to_string(ended), alive = std::to_string(::getpid());
    for (const std::string& name :
         {".000007.bmp." + dead + ".Ab3dE6gH.tmp", ".mosaikon.log." + dead + ".zz99zz99.tmp",
          ".000008.bmp." + alive + ".Ab3dE6gH.tmp", ".notes.txt." + dead + ".Ab3dE6gH.tmp"})
        Write("out/" + name, "half a bitmap");
    Write("in.txt", "A\n");
    EXPECT_EQ(Batch(Quoted("in.txt") + " " + Quoted("out")), 0) << m_stderr;
    auto left = TempFilesIn(Out());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{".000008.bmp." + alive + ".Ab3dE6gH.tmp",
                                              ".notes.txt." + dead + ".Ab3dE6gH.tmp"}));
}

} // namespace

namespace {

// --format png|svg: the same numbering and log, each file read back to its line.
TEST_F(BatchCli, PngAndSvgFilesReadBack) {
    Write("in.txt", "first line\n\nthird \x93\xfa\x96\x7b\n");
    const struct {
        std::string options, extension;
    } formats[] = {
        {"--format png -S 3", ".png"}, {"--format svg --margin 2", ".svg"}, {"--format png", ".png"}};
    for (const auto& f : formats) {
        SCOPED_TRACE(f.options);
        fs::remove_all(Out());
        fs::create_directory(Out());
        EXPECT_EQ(Batch(f.options + " " + Quoted("in.txt") + " " + Quoted("out")), 3);
        EXPECT_FALSE(fs::exists(Out() + "/000002" + f.extension));
        EXPECT_NE(Read(Out() + "/mosaikon.log").find("\r\n000002\r\n"), std::string::npos);
        const std::pair<std::string, std::string> files[] = {{"000001", "first line"},
                                                             {"000003", "third \x93\xfa\x96\x7b"}};
        for (const auto& [number, text] : files) {
            const std::string path = Out() + "/" + number + f.extension;
            const auto image =
                f.extension == ".svg" ? qroracle::RenderSvg(path) : qroracle::ReadPng(Read(path));
            ASSERT_TRUE(image.has_value()) << path;
            const auto zx = qroracle::DecodeWithZxing(*image);
            const auto zb = qroracle::DecodeWithZbar(*image);
            ASSERT_TRUE(zx && zb) << path;
            EXPECT_EQ(zx->bytes, text);
            EXPECT_EQ(zb->bytes, text);
        }
    }
    EXPECT_EQ(qroracle::ReadPng(Read(Out() + "/000001.png"))->width, 29 * 4); // the default -S 4
}

TEST_F(BatchCli, FormatOptionsThatDoNotFit) {
    Write("in.txt", "A\n");
    for (const std::string options : {"--format eps", "--format gif", "--format png -s 150", "-S 4",
                                      "--margin 2", "--format png -S 0", "--format svg --margin 65"}) {
        EXPECT_EQ(Batch(options + " " + Quoted("in.txt") + " " + Quoted("out")), 2) << options;
    }
    EXPECT_TRUE(fs::is_empty(Out()));
}

} // namespace
