// mosaikon-cli batch --format pdf: the label sheet rendered by poppler
// (pdftoppm) and every symbol on every page decoded by zxing-cpp and zbar,
// the sizes measured on the rendering and the captions read back by pdftotext.
#include "platform/TextCodec.h"
#include "tests/support/PictureFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string CLI = [] {
    const char* other = std::getenv("MOSAIKON_CLI");
    return other && *other ? std::string(other) : std::string(MOSAIKON_BIN_DIR) + "/mosaikon-cli";
}();

constexpr double MM_PER_POINT = 25.4 / 72;

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int Shell(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

qroracle::GrayImage Crop(const qroracle::GrayImage& page, int x, int y, int width, int height) {
    qroracle::GrayImage part(width, height);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            const int px = x + column, py = y + row;
            if (px >= 0 && py >= 0 && px < page.width && py < page.height)
                part.at(column, row) = page.at(px, py);
        }
    return part;
}

// The box of the dark pixels, in pixels.
struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool Empty() const { return right < 0; }
};
Box DarkBox(const qroracle::GrayImage& image) {
    Box box;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.at(x, y) < 128) {
                box.left = std::min(box.left, x), box.right = std::max(box.right, x);
                box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
            }
    return box;
}

// A word of pdftotext -bbox, in millimetres from the page's top left.
struct Word {
    int page = 0;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    std::string text;
};

std::string Unescape(std::string text) {
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"&amp;", "&"},
                                   {"&lt;", "<"},
                                   {"&gt;", ">"},
                                   {"&quot;", "\""},
                                   {"&apos;", "'"}}) {
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    }
    return text;
}

std::vector<Word> WordsOf(const std::string& bboxHtml) {
    std::vector<Word> words;
    int page = -1;
    const std::regex item(
        R"re(<page |<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    for (std::sregex_iterator it(bboxHtml.begin(), bboxHtml.end(), item), end; it != end; ++it) {
        const std::smatch& m = *it;
        if (m[0].str() == "<page ") {
            ++page;
            continue;
        }
        words.push_back({page, std::stod(m[1]) * MM_PER_POINT, std::stod(m[2]) * MM_PER_POINT,
                         std::stod(m[3]) * MM_PER_POINT, std::stod(m[4]) * MM_PER_POINT, Unescape(m[5])});
    }
    return words;
}

// The grid of a sheet, worked out here from the paper, margin and gap.
struct Grid {
    double paperWidth, paperHeight, margin, gap;
    int columns, rows;
    double CellWidth() const { return (paperWidth - 2 * margin - (columns - 1) * gap) / columns; }
    double CellHeight() const { return (paperHeight - 2 * margin - (rows - 1) * gap) / rows; }
    double CellX(int index) const { return margin + (index % columns) * (CellWidth() + gap); }
    double CellY(int index) const { return margin + (index / columns % rows) * (CellHeight() + gap); }
};

class LabelSheetCli : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "mosaikon-cli-sheet-XXXXXX").string();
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
    std::string Pdf() const { return Out() + "/labels.pdf"; }
    void WriteLines(const std::vector<std::string>& lines) const {
        std::ofstream out(Path("in.txt"), std::ios::binary);
        for (const auto& line : lines) out << line << "\n";
    }
    // "mosaikon-cli batch --format pdf ARGS in.txt out"; keeps the outputs.
    int Sheet(const std::string& args) {
        const int status = Shell("MOSAIKON_INI=/nonexistent/Mosaikon.ini '" + CLI + "' batch --format pdf " +
                                 args + " '" + Path("in.txt") + "' '" + Out() + "' </dev/null >'" +
                                 Path("stdout") + "' 2>'" + Path("stderr") + "'");
        m_stdout = Read(Path("stdout"));
        m_stderr = Read(Path("stderr"));
        return status;
    }
    bool NoPdfSupport() const { return m_stderr.find("no PDF support") != std::string::npos; }
    int Pages() const {
        const std::string info = [&] {
            Shell("pdfinfo '" + Pdf() + "' >'" + Path("info") + "' 2>/dev/null");
            return Read(Path("info"));
        }();
        std::smatch m;
        return std::regex_search(info, m, std::regex(R"(Pages:\s+(\d+))")) ? std::stoi(m[1]) : -1;
    }
    std::optional<qroracle::GrayImage> RenderPage(int page, int dpi, qroracle::PixelRect part = {}) const {
        return qroracle::RenderPdfPage(Pdf(), page, dpi, part);
    }
    std::vector<Word> Words() const {
        Shell("pdftotext -bbox '" + Pdf() + "' '" + Path("words.html") + "'");
        return WordsOf(Read(Path("words.html")));
    }

    std::string m_dir;
    std::string m_stdout;
    std::string m_stderr;
};

// The lines of a sheet: addresses, kanji and kana, a caption too long for its
// cell, an empty line (skipped) between them.
std::vector<std::string> SheetLines() {
    std::vector<std::string> lines;
    for (int i = 1; i <= 45; ++i) {
        if (i == 7)
            lines.emplace_back("");
        else if (i % 5 == 0)
            lines.push_back("棚" + std::to_string(i) + "番 東京都");
        else if (i == 12)
            lines.emplace_back("とても長い説明の行はラベルの幅に収まらないので最後が切れます");
        else
            lines.push_back("https://example.com/item/" + std::to_string(i));
    }
    return lines;
}

TEST_F(LabelSheetCli, EverySymbolOnEveryPageDecodesToItsLineInReadingOrder) {
    const auto lines = SheetLines();
    WriteLines(lines);
    const int status = Sheet("--sheet A4:4x10");
    if (NoPdfSupport()) GTEST_SKIP() << "this build writes no PDF";
    ASSERT_EQ(status, 3) << m_stderr; // the empty line is logged
    EXPECT_NE(m_stdout.find("44 labels on 2 pages"), std::string::npos) << m_stdout;
    EXPECT_NE(Read(Out() + "/mosaikon.log").find("------\r\n000007\r\n"), std::string::npos);
    ASSERT_EQ(Pages(), 2);

    std::vector<std::string> placed;
    for (const auto& line : lines)
        if (!line.empty()) placed.push_back(line);
    const Grid grid{210, 297, 10, 2, 4, 10};
    constexpr int dpi = 300;
    const auto px = [](double mm) { return static_cast<int>(std::lround(mm / 25.4 * dpi)); };
    size_t label = 0;
    for (int page = 1; page <= 2; ++page) {
        const auto picture = RenderPage(page, dpi);
        ASSERT_TRUE(picture);
        EXPECT_NEAR(picture->width, px(210), 1);
        for (int cell = 0; cell < 40 && label < placed.size(); ++cell, ++label) {
            SCOPED_TRACE("page " + std::to_string(page) + ", label " + std::to_string(label + 1));
            const auto part = Crop(*picture, px(grid.CellX(cell)), px(grid.CellY(cell)), px(grid.CellWidth()),
                                   px(grid.CellHeight()));
            const std::string expected = platform::Utf8ToCp932(placed[label]);
            const auto zxing = qroracle::DecodeWithZxing(part);
            const auto zbar = qroracle::DecodeWithZbar(part);
            ASSERT_TRUE(zxing);
            ASSERT_TRUE(zbar);
            EXPECT_EQ(zxing->bytes, expected);
            EXPECT_EQ(zbar->bytes, expected);
        }
        if (page == 2) {
            // The rest of the last page stays blank.
            const auto rest =
                Crop(*picture, 0, px(grid.CellY(4)), picture->width, picture->height - px(grid.CellY(4)));
            EXPECT_TRUE(DarkBox(rest).Empty());
        }
    }
    EXPECT_EQ(label, placed.size());
}

TEST_F(LabelSheetCli, CaptionsSitCentredUnderTheirSymbolsAndLongOnesAreCut) {
    const auto lines = SheetLines();
    WriteLines(lines);
    Sheet("--sheet A4:4x10");
    if (NoPdfSupport()) GTEST_SKIP() << "this build writes no PDF";
    const Grid grid{210, 297, 10, 2, 4, 10};
    const std::vector<Word> words = Words();
    std::vector<std::string> placed;
    for (const auto& line : lines)
        if (!line.empty()) placed.push_back(line);

    // pdftotext splits a caption at its spaces: the words of a cell make it up.
    for (size_t label = 0; label < placed.size(); ++label) {
        SCOPED_TRACE("label " + std::to_string(label + 1) + ": " + placed[label]);
        const int page = static_cast<int>(label / 40), cell = static_cast<int>(label % 40);
        const double x = grid.CellX(cell), y = grid.CellY(cell);
        std::string caption;
        double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
        for (const Word& w : words) {
            if (w.page != page || w.xMin < x - 0.01 || w.xMax > x + grid.CellWidth() + 0.01 ||
                w.yMin < y - 0.01 || w.yMax > y + grid.CellHeight() + 0.01)
                continue;
            caption += (caption.empty() ? "" : " ") + w.text;
            left = std::min(left, w.xMin), right = std::max(right, w.xMax);
            top = std::min(top, w.yMin), bottom = std::max(bottom, w.yMax);
        }
        if (placed[label].starts_with("とても長い")) {
            ASSERT_TRUE(caption.ends_with("…")) << caption;
            const std::string kept = caption.substr(0, caption.size() - std::string("…").size());
            EXPECT_TRUE(placed[label].starts_with(kept)) << caption;
            EXPECT_GT(kept.size(), 9u) << caption;
        } else {
            EXPECT_EQ(caption, placed[label]);
        }
        // Centred across the cell; in the lower part of the cell, under the symbol.
        EXPECT_NEAR((left + right) / 2, x + grid.CellWidth() / 2, 0.5);
        EXPECT_GT(top, y + grid.CellHeight() / 2);
        EXPECT_LT(bottom, y + grid.CellHeight());
        // Three millimetres of type: a line box of about that height.
        EXPECT_GT(bottom - top, 2.5);
        EXPECT_LT(bottom - top, 5.0);
    }
}

// The symbol's side, quiet zone included, as asked: measured on a 1200-dpi
// rendering from the dark modules (the quiet zone is 4 of W modules).
TEST_F(LabelSheetCli, SymbolsHaveTheSideAsked) {
    struct Case {
        const char* args;
        Grid grid;
        double side; // mm, quiet zone included
        const char* line;
        int modules; // per side without the quiet zone
    };
    const Case cases[] = {
        {"--sheet B5:2x3 --side 30mm --no-caption", {182, 257, 10, 2, 2, 3}, 30, "A", 21},
        {"--sheet Letter:1x1 --side 87.5 --page-margin 20 --gap 0",
         {215.9, 279.4, 20, 0, 1, 1},
         87.5,
         "https://example.com/",
         25},
        {"--sheet A3:3x4", {297, 420, 10, 2, 3, 4}, 0, "12345678901234567890", 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        WriteLines({c.line});
        const int status = Sheet(c.args);
        if (NoPdfSupport()) GTEST_SKIP() << "this build writes no PDF";
        ASSERT_EQ(status, 0) << m_stderr;
        constexpr int dpi = 1200;
        const auto px = [](double mm) { return static_cast<int>(std::lround(mm / 25.4 * dpi)); };
        const Grid& g = c.grid;
        // The first cell only: a whole page at this resolution is hundreds of megabytes.
        const auto cell =
            RenderPage(1, dpi, {px(g.CellX(0)), px(g.CellY(0)), px(g.CellWidth()), px(g.CellHeight())});
        ASSERT_TRUE(cell);
        const qroracle::GrayImage& part = *cell;
        const Box box = DarkBox(part);
        ASSERT_FALSE(box.Empty());
        // Fitted: the largest whole tenth of a millimetre that leaves room for the caption.
        const double side =
            c.side > 0 ? c.side : std::floor(std::min(g.CellWidth(), g.CellHeight() - 5.5) * 10 + 1e-9) / 10;
        const double dark = side * c.modules / (c.modules + 8);
        const double mmPerPixel = 25.4 / dpi;
        // The symbol's dark part alone (the caption lies below it).
        const auto symbol = Crop(part, 0, 0, part.width, box.top + px(dark) + px(0.5));
        const Box modules = DarkBox(symbol);
        EXPECT_NEAR((modules.right - modules.left + 1) * mmPerPixel, dark, 0.1);
        EXPECT_NEAR((modules.bottom - modules.top + 1) * mmPerPixel, dark, 0.1);
        // Centred across its cell.
        EXPECT_NEAR((modules.left + modules.right + 1) / 2.0 * mmPerPixel, g.CellWidth() / 2, 0.1);
        const auto zxing = qroracle::DecodeWithZxing(part);
        ASSERT_TRUE(zxing);
        EXPECT_EQ(zxing->bytes, c.line);

        // The same from the PDF's own coordinates: the extent of the drawn
        // rectangles, in the symbol's place in its cell.
        Shell("python3 '" MOSAIKON_CLI_TEST_DIR "/pdf_path_extent.py' '" + Pdf() + "' >'" + Path("extent") +
              "'");
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        ASSERT_EQ(std::sscanf(Read(Path("extent")).c_str(), "%lf %lf %lf %lf", &x0, &y0, &x1, &y1), 4)
            << Read(Path("extent"));
        EXPECT_NEAR(x1 - x0, dark, 0.01);
        EXPECT_NEAR(y1 - y0, dark, 0.01);
        const double quiet = 4 * side / (c.modules + 8);
        EXPECT_NEAR(x0, g.CellX(0) + (g.CellWidth() - side) / 2 + quiet, 0.01);
    }
}

TEST_F(LabelSheetCli, TheFontIsEmbeddedAndJapaneseReadsBack) {
    WriteLines({"東京都千代田区", "ｶﾀｶﾅ"});
    const int status = Sheet("--sheet A4:2x2");
    if (NoPdfSupport()) GTEST_SKIP() << "this build writes no PDF";
    ASSERT_EQ(status, 0) << m_stderr;
    Shell("pdffonts '" + Pdf() + "' >'" + Path("fonts") + "'");
    const std::string fonts = Read(Path("fonts"));
    // name, type, encoding, then "yes" for embedded.
    EXPECT_TRUE(std::regex_search(fonts, std::regex(R"(CJK\S*\s.*\s+yes\s+yes\s+yes)"))) << fonts;
    Shell("pdftotext '" + Pdf() + "' '" + Path("text") + "'");
    const std::string text = Read(Path("text"));
    EXPECT_NE(text.find("東京都千代田区"), std::string::npos) << text;
    EXPECT_NE(text.find("ｶﾀｶﾅ"), std::string::npos) << text;
}

// Modules that would come out smaller than a quarter of a millimetre are not
// printed: the line is logged as one that gave no symbol.
TEST_F(LabelSheetCli, SymbolsTooDenseForTheirSideAreLogged) {
    WriteLines({"A", std::string(652, '7')}); // versions 1 and 10 (65 modules with the quiet zone)
    const int status = Sheet("--sheet A4:4x10 --side 15mm");
    if (NoPdfSupport()) GTEST_SKIP() << "this build writes no PDF";
    ASSERT_EQ(status, 3) << m_stderr;
    EXPECT_NE(m_stdout.find("1 labels on 1 pages"), std::string::npos) << m_stdout;
    EXPECT_NE(Read(Out() + "/mosaikon.log").find("------\r\n000002\r\n"), std::string::npos);
    ASSERT_EQ(Sheet("--sheet A4:4x10 --side 17mm"), 0) << m_stderr;
}

TEST_F(LabelSheetCli, BadSheetOptionsAreUsageErrors) {
    WriteLines({"A"});
    const char* cases[] = {
        "--sheet A5:4x10", "--sheet A4:0x10",  "--sheet A4:4x41",
        "--sheet A4",      "--sheet A4:4x",    "--side 9mm",
        "--side 201mm",    "--side 30cm",      "--side 30mm --sheet A4:4x10", // no room for 30 mm
        "--gap -1",        "--page-margin 51", "--caption --no-caption",
        "-s 150",          "--margin 2",
    };
    for (const char* args : cases) {
        SCOPED_TRACE(args);
        EXPECT_EQ(Sheet(args), 2) << m_stderr;
        EXPECT_FALSE(fs::exists(Pdf()));
    }
    EXPECT_EQ(
        Shell("'" + CLI + "' batch --sheet A4:4x10 '" + Path("in.txt") + "' '" + Out() + "' 2>/dev/null"), 2)
        << "--sheet without --format pdf";
}

// A sheet that cannot be finished names the failure and logs every line.
TEST_F(LabelSheetCli, SheetThatCannotBeWrittenIsReportedAndLogged) {
    WriteLines({"A", "", "B"});
    fs::create_directory(Pdf());
    EXPECT_EQ(Sheet("--sheet A4:4x10"), 3) << m_stderr;
    if (NoPdfSupport()) GTEST_SKIP() << "this build writes no PDF";
    EXPECT_EQ(m_stderr.rfind("ファイルオープンエラー\n", 0), 0u) << m_stderr;
    EXPECT_NE(Read(Out() + "/mosaikon.log").find("------\r\n000001\r\n000002\r\n000003\r\n"),
              std::string::npos);
    EXPECT_NE(m_stdout.find("0 labels"), std::string::npos) << m_stdout;
    EXPECT_TRUE(fs::is_directory(Pdf()));
}

// A sheet that cannot even be started stops the run before it begins, and
// the sheet of an earlier run stays as it was.
TEST_F(LabelSheetCli, SheetThatCannotBeStartedLeavesTheOldOne) {
    WriteLines({"A"});
    const int first = Sheet("--sheet A4:4x10");
    if (NoPdfSupport()) GTEST_SKIP() << "this build writes no PDF";
    ASSERT_EQ(first, 0) << m_stderr;
    const std::string good = Read(Pdf());
    WriteLines({"B"});
    std::ofstream(Path("plain")) << "a file, not a folder";
    const int status = Shell("TMPDIR='" + Path("plain") + "' MOSAIKON_INI=/nonexistent/Mosaikon.ini '" + CLI +
                             "' batch --format pdf '" + Path("in.txt") + "' '" + Out() + "' 2>'" +
                             Path("stderr") + "' >/dev/null");
    EXPECT_EQ(status, 1);
    EXPECT_NE(Read(Path("stderr")).find("cannot"), std::string::npos) << Read(Path("stderr"));
    EXPECT_EQ(Read(Pdf()), good);
}

} // namespace
