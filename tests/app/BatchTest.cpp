// The batch run: lines to numbered BMP files, the log of the lines that gave
// none, and what the user is shown, driven through the scripted desktop.
#include "app/BatchEngine.h"
#include "app/SymbolState.h"
#include "image/MonoBitmap.h"
#include "platform/ScriptedDesktopServices.h"
#include "tests/image/ImageTestSupport.h"
#include "tests/support/DesktopPrinters.h"
#include "tests/support/SameBytes.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <map>

namespace {

using namespace imagetest;
using app::BatchOutcome;
using platform::MessageIcon;
using Shown = platform::ScriptedDesktopServices::Shown;

// In UTF-8, as the desktop is shown it, while the log's head below is in CP932.
// WorkersChangeNothing also uses its length to cut message texts.
const std::string FINISHED = "QRｺｰﾄﾞの生成が終了しました。";
// "以下の行のQRコードを生成しませんでした。" in CP932, then "------".
const std::string LOG_HEAD = "\x88\xC8\x89\xBA\x82\xCC\x8D\x73\x82\xCC"
                             "QR"
                             "\x83\x52\x81\x5B\x83\x68\x82\xF0\x90\xB6\x90\xAC\x82\xB5\x82\xDC\x82\xB9\x82"
                             "\xF1\x82\xC5\x82\xB5\x82\xBD\x81\x42"
                             "\r\n------\r\n";

// Captions and progress go into one list, so a test checks their order relative to each other and
// not just their contents.
struct Recorder : app::BatchFeedback {
    std::vector<std::string> events;
    void SetCaption(const std::string& c) override { events.push_back(c); }
    void Progress(uint64_t done, uint64_t total) override {
        events.push_back(std::to_string(done) + "/" + std::to_string(total));
    }
};

// One run in a temporary folder of its own. The order of the members matters: input and out are
// built from dir, so dir must be declared before them, and it is also destroyed after them. Tests
// change options between construction and Run.
struct Batch {
    TempDir dir;
    std::string input = dir / "lines.txt";
    std::string out = dir / "out";
    platform::ScriptedDesktopServices desktop;
    Recorder feedback;
    app::BatchOptions options;
    app::BatchResult result;

    // The output folder is created here because a run into a missing folder ends with
    // FolderMissing. One worker is the default; tests that need more set m_nThreads themselves.
    explicit Batch(const std::string& content) {
        WriteFile(input, content);
        std::filesystem::create_directory(out);
        options.m_strTextFile = input;
        options.m_strFolder = out;
        options.m_nThreads = 1;
    }
    // The returned reference points into this object: it lives as long as the Batch, and a second
    // Run would overwrite what it shows.
    app::BatchResult& Run() {
        result = app::CBatchEngine(desktop, &feedback).Run(options);
        return result;
    }
    // The precision pads to at least six digits, so 1 gives "000001.bmp". The name is built apart
    // from app::BatchNumber, so a change of the program's numbering makes the tests fail.
    std::string Bmp(int number) const {
        char name[32];
        std::snprintf(name, sizeof name, "%.6d.bmp", number);
        return out + "/" + name;
    }
    std::optional<std::string> Log() const { return ReadFile(out + "/mosaikon.log"); }
    // Directory iteration has no defined order, hence the sort. Directories are listed too, which
    // the tests that block a file name with a directory count on.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(out))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The whole question as the user sees it, with the log's full path; it holds for a folder
    // given without a trailing separator.
    std::string Question() const {
        return FINISHED + "\n" + out + "/mosaikon.log" +
               "にログファイルを保存しました。\nログファイルを表示しますか？";
    }
};

// The expected file, made straight from the symbol without the batch engine. Tests that leave
// m_nPixelSize alone compare with n = 150, so this default has to match the one in BatchOptions.
std::string BmpOf(const std::string& text, int n = 150) {
    app::CSymbolState state;
    state.ShowSymbol(text);
    const auto bytes = image::BuildMonochromeBmp(state.SymbolImage(), n);
    return std::string(bytes.begin(), bytes.end());
}

// Three lines, the second empty: it uses up number 2, so the files are 000001 and 000003 and the
// log names 000002. Numbers follow the input line, not the count of files written.
TEST(Batch, EmptyLineIsLoggedAndTheUserMayOpenTheLog) {
    Batch b("A\n\nB\n");
    b.desktop.QueueAnswer(true);
    const auto& r = b.Run();
    EXPECT_EQ(r.m_outcome, BatchOutcome::LinesLogged);
    EXPECT_EQ(b.Files(), (std::vector<std::string>{"000001.bmp", "000003.bmp", "mosaikon.log"}));
    EXPECT_EQ(DecodeBmp(b.Bmp(1)), "A");
    EXPECT_EQ(DecodeBmp(b.Bmp(3)), "B");
    EXPECT_EQ(b.Log(), LOG_HEAD + "000002\r\n");
    EXPECT_TRUE(b.desktop.Messages().empty());
    EXPECT_EQ(b.desktop.Questions(), (std::vector<Shown>{{b.Question(), MessageIcon::Information}}));
    EXPECT_EQ(b.desktop.EditorOpened(), std::vector<std::string>{b.out + "/mosaikon.log"});
    // A caption comes before each file that is written; the empty line moves the progress to 2/3
    // without one.
    EXPECT_EQ(b.feedback.events, (std::vector<std::string>{"QRｺｰﾄﾞ一括生成【000001.bmp】出力中", "1/3", "2/3",
                                                           "QRｺｰﾄﾞ一括生成【000003.bmp】出力中", "3/3"}));
    EXPECT_EQ(r.m_nLines, 3u);
    EXPECT_EQ(r.m_nWritten, 2u);
    EXPECT_EQ(r.m_nSkipped, 1u);
}

// No program for the log (or none that starts): one message naming it.
TEST(Batch, NoProgramForTheLogIsSaid) {
    for (const bool available : {false, true}) {
        SCOPED_TRACE(available ? "a program for the log" : "no program for the log");
        Batch b("\n");
        b.desktop.QueueAnswer(true);
        b.desktop.SetProgramAvailable(available);
        // Opening fails in both rounds, but it is only tried when a program is available. The
        // count of opened editors tells the rounds apart, while the message stays the same.
        b.desktop.SetActionResult(false);
        b.Run();
        EXPECT_EQ(b.desktop.EditorOpened().size(), available ? 1u : 0u);
        EXPECT_EQ(b.desktop.Messages(), (std::vector<Shown>{{platform::NoProgramText(b.out + "/mosaikon.log"),
                                                             MessageIcon::None}}));
    }
}

// The log is written before the question matters: refusing to view it leaves the file in place.
TEST(Batch, AnsweringNoOpensNothing) {
    Batch b("\n");
    b.desktop.QueueAnswer(false);
    b.Run();
    EXPECT_EQ(b.Log(), LOG_HEAD + "000001\r\n");
    EXPECT_EQ(b.desktop.Questions().size(), 1u);
    EXPECT_TRUE(b.desktop.EditorOpened().empty());
}

// Lines that give no symbol, or one above version 10, are logged in input order.
TEST(Batch, VersionElevenAndOverlongLinesAreLogged) {
    // At the lowest correction level version 10 holds 652 digits, so 653 need version 11. 7090
    // digits are one more than the largest symbol takes, and 396 X are one more than the 395
    // alphanumeric characters of version 10. The last line, Z, has no line end and is still number
    // 5.
    Batch b(std::string(652, '1') + "\n" + std::string(653, '1') + "\n" + std::string(7090, '1') + "\n" +
            std::string(396, 'X') + "\nZ");
    const auto& r = b.Run();
    EXPECT_EQ(r.m_outcome, BatchOutcome::LinesLogged);
    EXPECT_EQ(b.Files(), (std::vector<std::string>{"000001.bmp", "000005.bmp", "mosaikon.log"}));
    EXPECT_TRUE(SameBytes(ReadFile(b.Bmp(1)), BmpOf(std::string(652, '1'))));
    EXPECT_EQ(b.Log(), LOG_HEAD + "000002\r\n000003\r\n000004\r\n");
}

TEST(Batch, NewlineMarksReplacedOnlyWhenAsked) {
    // The marks are four typed characters, backslash r backslash n, not a line end, so the input
    // is one line. Replacement has to come after the split into lines: done earlier, it would give
    // two files, A and B, instead of one symbol with a line break in it.
    const std::string line = "A\\r\\nB\n";
    for (bool replace : {false, true}) {
        Batch b(line);
        b.options.m_bReplaceNewline = replace;
        b.Run();
        EXPECT_EQ(DecodeBmp(b.Bmp(1)), replace ? std::string("A\r\nB") : std::string("A\\r\\nB")) << replace;
    }
}

// CP932 double-byte characters may end in the byte of a backslash; that byte
// does not start a \r\n mark.
TEST(Batch, NewlineMarksAreCharactersNotBytes) {
    // Its second byte, 5C, is the code of a backslash. Followed by r\n, the bytes read 5C 72 5C
    // 6E, which a search by bytes would take for a mark.
    const std::string so = "\x83\x5C"; // ソ
    Batch b(so + "r\\n\n");
    b.options.m_bReplaceNewline = true;
    b.Run();
    EXPECT_EQ(DecodeBmp(b.Bmp(1)), so + "r\\n");
    // Two such characters around one real mark: just the mark between them becomes CR LF, and the
    // r\n after the second stays as typed.
    std::string text = so + "\\r\\n" + so + "r\\n";
    app::ReplaceNewlineMarks(text, true);
    EXPECT_EQ(text, so + "\r\n" + so + "r\\n");
    text = "\\r\\n\\r\\n\\r\\";
    app::ReplaceNewlineMarks(text, false);
    EXPECT_EQ(text, "\r\n\r\n\\r\\");
}

// Line ends: LF, CR LF (the CR dropped), none at the end; a final LF adds no line.
TEST(Batch, LineEnds) {
    struct Case {
        std::string content;
        std::vector<std::string> lines;
    };
    // Just one CR is dropped before an LF, so "A\r\r\n" keeps the other, and a CR without an LF
    // does not end a line. In the last row the line "A\0B" is cut at its zero byte to "A"; the
    // length 5 is needed because the literal would otherwise end at that byte too.
    const Case cases[] = {
        {"A\nB", {"A", "B"}},
        {"A\nB\n", {"A", "B"}},
        {"A\r\nB\r\n", {"A", "B"}},
        {"A\r\r\nB\rC", {"A\r", "B\rC"}},
        {std::string("A\0B\nC", 5), {"A", "C"}},
    };
    for (const auto& c : cases) {
        Batch b(c.content);
        const auto& r = b.Run();
        SCOPED_TRACE(testing::PrintToString(c.content));
        EXPECT_EQ(r.m_outcome, BatchOutcome::AllWritten);
        ASSERT_EQ(r.m_nLines, c.lines.size());
        for (size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_TRUE(SameBytes(ReadFile(b.Bmp(static_cast<int>(i) + 1)), BmpOf(c.lines[i])));
        // As many files as lines also means that no log was written.
        EXPECT_EQ(b.Files().size(), c.lines.size());
        EXPECT_EQ(b.desktop.Messages(), (std::vector<Shown>{{FINISHED, MessageIcon::Information}}));
        EXPECT_EQ(b.feedback.events.back(),
                  std::to_string(c.lines.size()) + "/" + std::to_string(c.lines.size()));
    }
}

TEST(Batch, LineStartingWithAZeroByteIsEmpty) {
    Batch b(std::string("\0X\nY", 4));
    b.Run();
    EXPECT_EQ(b.Files(), (std::vector<std::string>{"000002.bmp", "mosaikon.log"}));
    EXPECT_EQ(b.Log(), LOG_HEAD + "000001\r\n");
}

// The log is touched only when there is something to put in it. A log of an earlier run survives a
// complete one, and the user gets the plain message instead of the question that names a log.
TEST(Batch, OldLogStaysWhenEveryLineIsWritten) {
    Batch b("A\nB\n");
    WriteFile(b.out + "/mosaikon.log", "an older log");
    EXPECT_EQ(b.Run().m_outcome, BatchOutcome::AllWritten);
    EXPECT_EQ(b.Log(), "an older log");
    EXPECT_EQ(b.desktop.Messages(), (std::vector<Shown>{{FINISHED, MessageIcon::Information}}));
    EXPECT_TRUE(b.desktop.Questions().empty());
}

TEST(Batch, OldLogIsReplaced) {
    Batch b("A\n\n");
    // Far longer than the new log, so that any rest of the old one left behind the new text would
    // show.
    WriteFile(b.out + "/mosaikon.log", std::string(5000, 'x'));
    b.Run();
    EXPECT_EQ(b.Log(), LOG_HEAD + "000002\r\n");
}

// A separator is added whether or not the folder ends in one. The doubled slash appears in the
// question and in m_strLogPath, while the file system treats it as one, which is why Bmp(1) still
// finds the file.
TEST(Batch, TrailingSeparatorGivesTwo) {
    Batch b("A\n\n");
    b.options.m_strFolder = b.out + "/";
    b.Run();
    EXPECT_TRUE(ReadFile(b.Bmp(1)));
    EXPECT_EQ(b.desktop.Questions().at(0).text,
              FINISHED + "\n" + b.out + "//mosaikon.log" +
                  "にログファイルを保存しました。\nログファイルを表示しますか？");
    EXPECT_EQ(b.result.m_strLogPath, b.out + "//mosaikon.log");
}

// A BMP that cannot be created is reported and logged, so the run does not end
// claiming files that are not there. A directory in the way makes the rename fail.
TEST(Batch, UnwritableFilesAreLogged) {
    for (auto policy : {app::FileErrorMessages::FirstOnly, app::FileErrorMessages::EveryLine}) {
        SCOPED_TRACE(policy == app::FileErrorMessages::FirstOnly ? "FirstOnly" : "EveryLine");
        // Five lines: A, B, an empty one, C and D. Directories stand where files 2 and 4 belong,
        // so 1 and 5 are written, 2 and 4 count as write failures, and 3 is merely skipped. All
        // three end up in the log, in input order.
        Batch b("A\nB\n\nC\nD\n");
        std::filesystem::create_directory(b.Bmp(2));
        std::filesystem::create_directory(b.Bmp(4));
        b.options.m_fileErrors = policy;
        const auto& r = b.Run();
        EXPECT_EQ(r.m_outcome, BatchOutcome::LinesLogged);
        EXPECT_EQ(r.m_nWriteFailures, 2u);
        EXPECT_EQ(r.m_nWritten, 2u);
        EXPECT_EQ(b.Log(), LOG_HEAD + "000002\r\n000003\r\n000004\r\n");
        // the text, then why, naming the file (once)
        const auto message = [&](int line) {
            // Renaming a file onto a directory gives EISDIR, whose text ends the message.
            return Shown{"ファイルオープンエラー\ncannot replace " + b.Bmp(line) + ": " +
                             std::strerror(EISDIR),
                         MessageIcon::None};
        };
        // The policy changes only how many messages are shown; the counts, the log and the closing
        // question are the same for both.
        const std::vector<Shown> expected = policy == app::FileErrorMessages::EveryLine
                                                ? std::vector<Shown>{message(2), message(4)}
                                                : std::vector<Shown>{message(2)};
        EXPECT_EQ(b.desktop.Messages(), expected);
        EXPECT_EQ(b.desktop.Questions().size(), 1u);
        // The directory in the way must survive the failed rename.
        EXPECT_TRUE(std::filesystem::is_directory(b.Bmp(2)));
        // No temporary file is left behind.
        EXPECT_EQ(b.Files(), (std::vector<std::string>{"000001.bmp", "000002.bmp", "000004.bmp", "000005.bmp",
                                                       "mosaikon.log"}));
    }
}

TEST(Batch, LogThatCannotBeWrittenShowsNothing) {
    Batch b("A\n\n");
    // A directory under the log's name keeps the log from being written. The run reports this
    // through its outcome alone, with neither message nor question, and the BMP files already made
    // stay.
    std::filesystem::create_directory(b.out + "/mosaikon.log");
    EXPECT_EQ(b.Run().m_outcome, BatchOutcome::LogNotWritten);
    EXPECT_TRUE(b.desktop.Events().empty());
    EXPECT_TRUE(ReadFile(b.Bmp(1)));
}

// A UTF-8 file is converted to CP932; a file that is not UTF-8, or is UTF-8
// without a three-byte sequence and without a byte-order mark, is taken as
// CP932 bytes; a character CP932 lacks keeps its UTF-8 bytes.
TEST(Batch, InputEncoding) {
    const std::string nihongoCp932 = "\x93\xFA\x96\x7B\x8C\xEA"; // 日本語
    const std::string nihongoUtf8 = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"; // 日本語
    const std::string smileUtf8 = "\xF0\x9F\x98\x80"; // U+1F600
    struct Case {
        const char* name;
        std::string content;
        // What m_bUtf8Input should say about the file as a whole; it is true even for a plain
        // ASCII file if that starts with a byte-order mark.
        bool utf8;
        std::vector<std::string> decoded;
        // Rows that leave this out let the program detect the encoding; the last two force it
        // against what detection would choose.
        app::InputEncoding encoding = app::InputEncoding::Auto;
    };
    const std::string katakanaPairs = "\xCE\xB1\xCE\xB1"; // ﾎｱﾎｱ in CP932, αα in UTF-8
    const std::string alphaCp932 = "\x83\xBF"; // α
    // The row "not in CP932" shows that the fallback works by line: the smile keeps the whole
    // first line in UTF-8, including the kanji that CP932 has, while the second line is converted.
    const Case cases[] = {
        {"UTF-8", nihongoUtf8 + "\nabc\n", true, {nihongoCp932, "abc"}},
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + nihongoUtf8 + "\n", true, {nihongoCp932}},
        {"BOM, ASCII",
         "\xEF\xBB\xBF"
         "ABC\n",
         true,
         {"ABC"}},
        {"CP932", nihongoCp932 + "\nabc\n", false, {nihongoCp932, "abc"}},
        {"ASCII", "abc\n", false, {"abc"}},
        {"not in CP932",
         nihongoUtf8 + smileUtf8 + "\n" + nihongoUtf8 + "\n",
         true,
         {nihongoUtf8 + smileUtf8, nihongoCp932}},
        // bytes that form UTF-8 but no three-byte sequence stay CP932
        {"half-width katakana pairs", katakanaPairs + "\nabc\n", false, {katakanaPairs, "abc"}},
        {"two-byte UTF-8 with BOM", "\xEF\xBB\xBF\xCE\xB1\n", true, {alphaCp932}},
        {"mixed, kanji and a two-byte character",
         nihongoUtf8 + "\n\xCE\xB1\n",
         true,
         {nihongoCp932, alphaCp932}},
        {"CP932 asked for", nihongoUtf8 + "\n", false, {nihongoUtf8}, app::InputEncoding::Cp932},
        {"UTF-8 asked for", katakanaPairs + "\n", true, {alphaCp932 + alphaCp932}, app::InputEncoding::Utf8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Batch b(c.content);
        b.options.m_inputEncoding = c.encoding;
        const auto& r = b.Run();
        EXPECT_EQ(r.m_bUtf8Input, c.utf8);
        for (size_t i = 0; i < c.decoded.size(); ++i)
            EXPECT_EQ(DecodeBmp(b.Bmp(static_cast<int>(i) + 1)), c.decoded[i]);
    }
}

// UTF-8 detection sees the whole file, not just its beginning: one invalid
// byte far down makes the file CP932.
TEST(Batch, OneInvalidByteLateMakesTheFileCp932) {
    // 300 lines of 301 bytes are 90,300 bytes of valid UTF-8 with three-byte sequences, enough to
    // be detected as UTF-8 if the last line were not looked at.
    std::string content;
    for (int i = 0; i < 300; ++i) { // 90 KB, more than one read
        for (int k = 0; k < 100; ++k) content += "\xE3\x81\x82"; // あ
        content += "\n";
    }
    // 82 can only continue a UTF-8 sequence, not start one, so this line alone decides for the
    // whole file.
    content += "\x82\xA0\n"; // あ in CP932, invalid UTF-8
    Batch b(content);
    b.options.m_nThreads = 4;
    const auto& r = b.Run();
    EXPECT_FALSE(r.m_bUtf8Input);
    EXPECT_EQ(r.m_nLines, 301u);
}

TEST(Batch, MissingFileOrFolder) {
    TempDir dir;
    WriteFile(dir / "lines.txt", "A\n");
    std::filesystem::create_directory(dir / "out");
    struct Case {
        std::string file, folder, message;
        BatchOutcome outcome;
    };
    const std::string fileText =
        "\nファイルが見つかりません。\n指定したファイル名が正しいかどうか確認してください。";
    const std::string folderText =
        "\nディレクトリが見つかりません。\n指定したディレクトリ名が正しいかどうか確認してください。";
    // The second and fourth rows name things that exist but are of the wrong kind: a directory as
    // the text file, and a file as the folder. Both are answered like missing ones.
    const Case cases[] = {
        {dir / "none.txt", dir / "out", dir / "none.txt" + fileText, BatchOutcome::TextFileMissing},
        {dir / "out", dir / "out", dir / "out" + fileText, BatchOutcome::TextFileMissing},
        {dir / "lines.txt", dir / "nowhere", dir / "nowhere" + folderText, BatchOutcome::FolderMissing},
        {dir / "lines.txt", dir / "lines.txt", dir / "lines.txt" + folderText, BatchOutcome::FolderMissing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file + ", " + c.folder);
        platform::ScriptedDesktopServices desktop;
        app::BatchOptions options;
        options.m_strTextFile = c.file;
        options.m_strFolder = c.folder;
        EXPECT_EQ(app::CBatchEngine(desktop).Run(options).m_outcome, c.outcome);
        // One event in all: the run stops at the first problem, without a question or a closing
        // message.
        EXPECT_EQ(desktop.Events().size(), 1u);
        EXPECT_EQ(desktop.Messages(), (std::vector<Shown>{{c.message, MessageIcon::None}}));
    }
    // No row may leave anything in the one folder that exists, not even a log.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "out"), {}), 0);
}

// The state passed in m_pFrameState is cleared by the run: neither the text shown before nor the
// symbol of the last line remains in it.
TEST(Batch, FrameEndsWithoutASymbol) {
    Batch b("A\n");
    app::CSymbolState frame;
    frame.ShowSymbol("shown before");
    b.options.m_pFrameState = &frame;
    b.Run();
    EXPECT_FALSE(frame.HasText());
    EXPECT_FALSE(frame.HasSymbol());
}

TEST(Batch, PixelSizeApplies) {
    // 29 is the smallest size that works for "A": 21 modules of a version 1 symbol and a margin of
    // 4 on both sides, at one pixel each. 57 is one pixel short of two per module, a size that
    // does not divide evenly.
    for (int n : {29, 57, 300}) {
        SCOPED_TRACE("pixel size " + std::to_string(n));
        Batch b("A\n");
        b.options.m_nPixelSize = n;
        b.Run();
        EXPECT_TRUE(SameBytes(ReadFile(b.Bmp(1)), BmpOf("A", n)));
    }
    // Below one pixel per module (29 for "A") nothing could read the file:
    // the line is logged as not generated.
    for (int n : {0, 28}) {
        SCOPED_TRACE("pixel size " + std::to_string(n));
        Batch b("A\n");
        b.options.m_nPixelSize = n;
        EXPECT_EQ(b.Run().m_outcome, BatchOutcome::LinesLogged);
        EXPECT_FALSE(ReadFile(b.Bmp(1)));
        EXPECT_EQ(b.Log(), LOG_HEAD + "000001\r\n");
    }
}

// Six digits are a minimum, not a limit: 1000000 gets seven. BatchPath adds its slash without
// looking at the end of the folder.
TEST(Batch, Numbering) {
    EXPECT_EQ(app::BatchNumber(1), "000001");
    EXPECT_EQ(app::BatchNumber(999999), "999999");
    EXPECT_EQ(app::BatchNumber(1000000), "1000000");
    EXPECT_EQ(app::BatchPath("/a/b", "000001.bmp"), "/a/b/000001.bmp");
    EXPECT_EQ(app::BatchPath("/a/b/", "x"), "/a/b//x");
}

// The millionth line is 1000000.bmp; 999,999 skipped lines make a log of
// that many numbers.
TEST(Batch, MillionthLine) {
    Batch b(std::string(999999, '\n') + "M");
    b.options.m_nThreads = 0;
    const auto& r = b.Run();
    EXPECT_EQ(r.m_nLines, 1000000u);
    EXPECT_EQ(r.m_nSkipped, 999999u);
    EXPECT_EQ(DecodeBmp(b.out + "/1000000.bmp"), "M");
    const auto log = b.Log();
    ASSERT_TRUE(log);
    // Each entry is six digits and CR LF, 8 bytes; the seven-digit number belongs to the written
    // line and is not in the log. The last 16 bytes are thus the last two entries.
    EXPECT_EQ(log->size(), LOG_HEAD.size() + 999999 * 8);
    EXPECT_EQ(log->substr(log->size() - 16), "999998\r\n999999\r\n");
}

// Files, log and every message and callback are the same whatever the
// number of workers.
TEST(Batch, WorkersChangeNothing) {
    // A mix in which neighbouring lines differ in cost and outcome, so that several workers finish
    // out of order if they can.
    std::string content;
    for (int i = 0; i < 300; ++i) {
        switch (i % 6) {
        case 0: content += "http://www.example.jp/item/" + std::to_string(i * 7919) + "\n"; break;
        // The ull keeps the product in 64 bits: for i = 295 it is 87,025,261,075, more than an int
        // holds.
        case 1: content += std::to_string(1000003ull * i * i) + "\r\n"; break;
        case 2: content += "\x93\xFA\x96\x7B\x8C\xEA" + std::to_string(i) + "\n"; break;
        // Lines that give no file: 700 digits, above the 652 of version 10, for i = 9, 21 and so
        // on, and empty ones for i = 3, 15 and so on.
        case 3: content += i % 4 == 1 ? std::string(700, '5') + "\n" : "\n"; break;
        // The length grows with i until the later lines no longer fit version 10. The typed mark
        // at the end is replaced, since the runs below ask for it.
        case 4: content += std::string(50 + i, 'a') + "\\r\\n" + "\n"; break;
        default: content += "MOSAIKON " + std::to_string(i) + "\n"; break;
        }
    }
    std::map<std::string, std::string> reference;
    std::vector<std::string> referenceEvents;
    std::vector<std::string> referenceDesktop;
    // 1 has to come first: its round fills the references that the others are compared with.
    for (int threads : {1, 8, 3}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        Batch b(content);
        b.options.m_nThreads = threads;
        b.options.m_bReplaceNewline = true;
        std::filesystem::create_directory(b.Bmp(7));
        b.Run();
        std::map<std::string, std::string> files;
        // The directory in place of file 7 cannot be read as a file and is entered as "<dir>".
        for (const auto& name : b.Files()) files[name] = ReadFile(b.out + "/" + name).value_or("<dir>");
        // Questions name the folder, which differs per run.
        std::vector<std::string> desktopEvents;
        // The kind and the first 47 bytes of each text are kept. In the question the path follows
        // the finished sentence, and in the file error it starts at byte 49, so both are cut
        // before the part that differs.
        for (const auto& e : b.desktop.Events())
            desktopEvents.push_back(std::to_string(static_cast<int>(e.kind)) +
                                    e.text.substr(0, FINISHED.size()));
        if (threads == 1) {
            reference = files;
            referenceEvents = b.feedback.events;
            referenceDesktop = desktopEvents;
            // Guards against a comparison of nearly empty folders, which would succeed without
            // showing anything.
            EXPECT_GT(files.size(), 200u);
        } else {
            EXPECT_EQ(files, reference);
            EXPECT_EQ(b.feedback.events, referenceEvents);
            EXPECT_EQ(desktopEvents, referenceDesktop);
        }
    }
}

// Cuts the text file to a length once the first line is done, as another
// program truncating it during the run would.
struct Truncator : Recorder {
    std::string path;
    std::uintmax_t length = 0;
    void Progress(uint64_t done, uint64_t total) override {
        Recorder::Progress(done, total);
        if (done == 1) std::filesystem::resize_file(path, length);
    }
};

// A file that shrinks while it is read: its last, partial line is not
// generated but logged, and the run says that the file was cut.
TEST(Batch, InputCutWhileReadIsReportedAndItsPartialLineLogged) {
    std::string content;
    char line[16];
    // Fixed-length lines make the cut easy to place: an L, nine digits and the LF are 11 bytes,
    // 220,000 in all.
    for (int i = 1; i <= 20000; ++i) {
        std::snprintf(line, sizeof line, "L%09d\n", i); // 11 bytes
        content += line;
    }
    Batch b(content);
    Truncator truncator;
    truncator.path = b.input;
    truncator.length = 10000 * 11 + 5; // 10,000 lines and "L0000" of the next
    b.options.m_nPixelSize = 58; // small files: ten thousand of them
    // The engine is called directly because Batch::Run would pass its own recorder instead of the
    // truncator; b.result stays unfilled here.
    const auto& r = app::CBatchEngine(b.desktop, &truncator).Run(b.options);
    EXPECT_TRUE(r.m_bInputCut);
    EXPECT_EQ(r.m_outcome, BatchOutcome::LinesLogged);
    // The partial line is counted and gets number 10001, but no file: "L0000" would make a valid
    // symbol with the wrong text.
    EXPECT_EQ(r.m_nLines, 10001u);
    EXPECT_EQ(r.m_nWritten, 10000u);
    EXPECT_EQ(b.Log(), LOG_HEAD + "010001\r\n");
    EXPECT_FALSE(std::filesystem::exists(b.Bmp(10001)));
    ASSERT_FALSE(b.desktop.Messages().empty());
    // The notice about the cut comes before any other message of the run.
    EXPECT_EQ(b.desktop.Messages().front(), (Shown{b.input + app::INPUT_CUT_TEXT, MessageIcon::None}));
}

// A file that is read whole is not cut, with or without a last line end.
TEST(Batch, WholeInputIsNotCut) {
    // The second text ends without a line end, like a cut file; only the length tells them apart,
    // so a missing LF alone must not count as a cut.
    for (const char* content : {"A\nB\n", "A\nB"}) {
        SCOPED_TRACE(content);
        Batch b(content);
        EXPECT_FALSE(b.Run().m_bInputCut);
        EXPECT_EQ(b.result.m_nWritten, 2u);
    }
}

} // namespace
