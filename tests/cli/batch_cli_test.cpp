// mosaikon-cli batch: files, log, messages on standard error and exit codes.
#include "ReadableSizes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

// Runs the batch subcommand through the shell, each test in a fresh temporary folder, and checks
// the exit code, the captured messages and the files left in "out". Write prepares the input or
// the settings file, then Batch runs the program and refills m_stdout and m_stderr, so these must
// be checked before the next run. Pictures are named by line number, 000001.bmp for the first.
// Status 0 means every line was written, 3 that some were not, 1 that a path could not be used, 2
// a wrong command line.
const std::string kCli = std::string(MOSAIKON_BIN_DIR) + "/mosaikon-cli";
const std::string kFinished = "QRｺｰﾄﾞの生成が終了しました。";

// The settings path points into the test's own folder, so a test that writes no Mosaikon.ini runs
// on the program's defaults, whatever the user's settings are.
class BatchCli : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "mosaikon-cli-batch-XXXXXX").string();
        // mkdtemp replaces the X's inside the string itself, so the folder's name is known only
        // after this call.
        ASSERT_TRUE(mkdtemp(pattern.data()));
        m_dir = pattern;
        fs::create_directory(Out());
    }
    void TearDown() override {
        // The error_code overload keeps a failed removal from throwing out of the teardown.
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }
    std::string Path(const std::string& name) const { return m_dir + "/" + name; }
    std::string Out() const { return Path("out"); }
    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }
    // A file that cannot be opened reads as an empty string, not as an error.
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Runs "mosaikon-cli batch ARGS" with the settings file of this test;
    // returns the exit status and keeps standard error.
    int Batch(const std::string& args) {
        // args goes to the shell unchanged, so callers must quote their paths, which Quoted does.
        const std::string command = "MOSAIKON_INI='" + Path("Mosaikon.ini") + "' '" + kCli + "' batch " +
                                    args + " </dev/null >'" + Path("stdout") + "' 2>'" + Path("stderr") + "'";
        const int status = std::system(command.c_str());
        m_stdout = Read(Path("stdout"));
        m_stderr = Read(Path("stderr"));
        // system returns a wait status, not an exit code. -1 matches no expected code, so an
        // abnormal end fails the test.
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
    EXPECT_EQ(m_stderr, kFinished + "\n");
    EXPECT_TRUE(fs::exists(Out() + "/000001.bmp"));
    EXPECT_TRUE(fs::exists(Out() + "/000002.bmp"));
    EXPECT_FALSE(fs::exists(Out() + "/mosaikon.log"));
}

TEST_F(BatchCli, SkippedLinesExitThreeAndNameTheLog) {
    Write("in.txt", "A\n\nB");
    EXPECT_EQ(Batch(Quoted("in.txt") + " " + Quoted("out")), 3);
    const std::string log = Out() + "/mosaikon.log";
    EXPECT_EQ(m_stderr,
              kFinished + "\n" + log + "にログファイルを保存しました。\nログファイルを表示しますか？\n");
    const std::string content = Read(log);
    // The 16 bytes are six dashes, CR LF, six digits and CR LF: 000002 is the only number after
    // the rule.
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
    // A folder under the log's name blocks the write even for root, whom permission bits would not
    // stop. The empty input line is what makes a log necessary, and its failure gives 1 instead of
    // the 3 for skipped lines.
    fs::create_directory(Out() + "/mosaikon.log");
    EXPECT_EQ(Batch(Quoted("in.txt") + " " + Quoted("out")), 1);
}

TEST_F(BatchCli, UnwritableFileIsReportedAndLogged) {
    Write("in.txt", "A\nB\nC\n");
    fs::create_directory(Out() + "/000002.bmp");
    EXPECT_EQ(Batch(Quoted("in.txt") + " " + Quoted("out")), 3);
    EXPECT_EQ(m_stderr.rfind("ファイルオープンエラー\n", 0), 0u) << m_stderr;
    // The line break in front makes sure the number stands on a line of its own.
    EXPECT_NE(Read(Out() + "/mosaikon.log").find("\r\n000002\r\n"), std::string::npos);
}

// The pixel size: -s, else BmpSize of the settings file, else 150.
TEST_F(BatchCli, PixelSize) {
    Write("in.txt", "A\n");
    EXPECT_EQ(Batch(Quoted("in.txt") + " " + Quoted("out")), 0);
    // One bit per pixel, rows padded to 4 bytes: 150 pixels need 19 bytes, padded to 20, so 62
    // bytes of headers and palette + 150 * 20 = 3062.
    EXPECT_EQ(fs::file_size(Out() + "/000001.bmp"), 3062u);
    Write("Mosaikon.ini", "[Setting]\r\nBmpSize=57\r\n");
    EXPECT_EQ(Batch(Quoted("in.txt") + " " + Quoted("out")), 0);
    EXPECT_EQ(fs::file_size(Out() + "/000001.bmp"), 62u + 8 * 57);
    EXPECT_EQ(Batch("-s 33 " + Quoted("in.txt") + " " + Quoted("out")), 0);
    // The settings file still says 57, so -s wins. 33 pixels take 5 bytes, padded to 8: 62 + 33 *
    // 8 = 326.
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
    // The count proves that the loop compared something: 51 pictures and the log.
    EXPECT_EQ(compared, 60 - 9 + 1); // 9 empty lines, plus the log
}

TEST_F(BatchCli, UsageErrorsExitTwo) {
    EXPECT_EQ(Batch(""), 2);
    // Neither a nor b exists, yet the status is 2 and not 1: options are checked before paths.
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
    // The upper limit itself is allowed.
    EXPECT_EQ(Batch("-s 300 " + Quoted("in.txt") + " " + Quoted("out")), 0);
}

} // namespace

namespace {

// The lines' bytes as the symbol holds them.
std::string Decoded(const std::string& bmp) {
    // The texts in parentheses tell a file that is no bitmap from a symbol that could not be read
    // when a comparison fails.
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
    // The symbol holds CP932 whatever the input was: read as UTF-8, CE B1 is α and becomes 83 BF.
    // Each option ends in a space because the file name is joined directly to it.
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
        // Each case writes 000001.bmp again; stopping on failure keeps the previous case's picture
        // from being decoded.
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

} // namespace
