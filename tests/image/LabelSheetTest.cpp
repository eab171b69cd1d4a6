// The label sheet's layout (cells, symbol, caption in millimetres), the
// caption cut with "…", and the batch run handing its symbols to a sink.
#include "image/LabelSheet.h"
#include "app/BatchEngine.h"
#include "app/SymbolState.h"
#include "platform/ScriptedDesktopServices.h"
#include "tests/image/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace imagetest;

// Follows a label sheet from its text to its millimetres, and a batch run from its input lines to
// a sink. The layout tests parse a SheetSpec, give it to CSheetLayout::Make and compare the
// rectangles with sums done by hand; Make gives nothing when the sheet cannot work. The batch
// tests build a SinkRun, change its options or its RecordingSink, and only then call Run. They
// compare what the sink recorded with the counts in the result and with the log left in the output
// folder.
TEST(LabelSheet, ParsesPaperAndGrid) {
    struct Case {
        const char* text;
        bool ok;
        const char* paper;
        int columns, rows;
    };
    // Paper names and the x match in either case, and the spec gets the name in its standard
    // spelling. The cases hold both limits of the grid: 1 and 40 are taken, 0 and 41 refused.
    const Case cases[] = {
        {"A4:4x10", true, "A4", 4, 10}, {"a3:1X1", true, "A3", 1, 1},
        {"B5:3x5", true, "B5", 3, 5},   {"letter:40x40", true, "Letter", 40, 40},
        {"A5:4x10", false, "", 0, 0},   {"A4:4x0", false, "", 0, 0},
        {"A4:41x1", false, "", 0, 0},   {"A4:4", false, "", 0, 0},
        {"A4", false, "", 0, 0},        {"A4:x10", false, "", 0, 0},
        {"A4:4x10x2", false, "", 0, 0}, {"A4:-4x10", false, "", 0, 0},
        {":4x10", false, "", 0, 0},     {"A4:4 x10", false, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        image::SheetSpec spec;
        std::string problem;
        EXPECT_EQ(image::ParseSheetSpec(c.text, spec, &problem), c.ok);
        // A refused text must come with a reason; the spec is not looked at then.
        if (!c.ok) {
            EXPECT_FALSE(problem.empty());
            continue;
        }
        EXPECT_STREQ(spec.paper.name, c.paper);
        EXPECT_EQ(spec.columns, c.columns);
        EXPECT_EQ(spec.rows, c.rows);
    }
    // Japanese B5, and Letter in inches.
    EXPECT_DOUBLE_EQ(image::PaperNamed("B5")->widthMm, 182);
    EXPECT_DOUBLE_EQ(image::PaperNamed("B5")->heightMm, 257);
    // 8.5 inches of 25.4 mm are 215.9 mm.
    EXPECT_DOUBLE_EQ(image::PaperNamed("Letter")->widthMm, 8.5 * 25.4);
}

TEST(LabelSheet, ParsesMillimetres) {
    EXPECT_EQ(image::ParseSideMm("30mm"), 30.0);
    EXPECT_EQ(image::ParseSideMm("12.5"), 12.5);
    EXPECT_EQ(image::ParseSideMm("200mm"), 200.0);
    // The unit may be left out, but spaces, signs, exponents, other units and trailing letters are
    // refused, as are numbers just outside the range.
    for (const char* bad : {"9.9mm", "200.1", "", "mm", "30 mm", "30cm", "1e1", "-30", "30mmmm"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(image::ParseSideMm(bad));
    }
    // Here the caller gives the limits, and a value equal to the lower one is taken.
    EXPECT_EQ(image::ParseMillimetres("0", 0, 50), 0.0);
    EXPECT_FALSE(image::ParseMillimetres("50.5mm", 0, 50));
}

// A4:4x10 with 10 mm margins and 2 mm gaps: cells of 46 x 25.9 mm.
TEST(LabelSheet, CellsFillRowsThenPages) {
    image::SheetSpec spec;
    ASSERT_TRUE(image::ParseSheetSpec("A4:4x10", spec));
    const auto layout = image::CSheetLayout::Make(spec);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->PerPage(), 40);
    // Places count from 0 along the row: with 4 columns, 5 is row 1, column 1. Widths are (210 -
    // 20 - 3 x 2) / 4 = 46 and heights (297 - 20 - 9 x 2) / 10 = 25.9.
    const image::MmRect first = layout->Cell(0), fifth = layout->Cell(5), last = layout->Cell(39);
    EXPECT_DOUBLE_EQ(first.x, 10);
    EXPECT_DOUBLE_EQ(first.y, 10);
    EXPECT_NEAR(first.width, 46, 1e-9);
    EXPECT_NEAR(first.height, 25.9, 1e-9);
    EXPECT_NEAR(fifth.x, 10 + 48, 1e-9);
    EXPECT_NEAR(fifth.y, 10 + 27.9, 1e-9);
    // The last cell ends exactly at the far margins, 210 - 10 and 297 - 10, so no gap follows the
    // last column or row.
    EXPECT_NEAR(last.x + last.width, 200, 1e-9);
    EXPECT_NEAR(last.y + last.height, 287, 1e-9);
    EXPECT_EQ(layout->PageOf(39), 0);
    EXPECT_EQ(layout->PageOf(40), 1);
    // Place 41 is the second cell of the second page, so it shares its column, though not its row,
    // with place 5.
    EXPECT_NEAR(layout->Cell(41).x, fifth.x, 1e-9);
    // Fitted: the cell's height less the caption's room, in whole tenths.
    EXPECT_NEAR(layout->SideMm(), 20.4, 1e-9);
    // The symbol is centred across the cell and the caption starts a fixed gap below it.
    const image::MmRect symbol = layout->Symbol(5), caption = layout->Caption(5);
    EXPECT_NEAR(symbol.x + symbol.width / 2, fifth.x + fifth.width / 2, 1e-9);
    EXPECT_NEAR(caption.y, symbol.y + symbol.height + image::CAPTION_GAP_MM, 1e-9);
    EXPECT_LE(caption.y + image::CaptionRoomMm() - image::CAPTION_GAP_MM, fifth.y + fifth.height + 1e-9);
    // The space above the symbol equals the space below the caption, where half a font size under
    // the caption's rectangle still counts as part of the block.
    EXPECT_NEAR(symbol.y - fifth.y,
                fifth.y + fifth.height - (caption.y + caption.height + 0.5 * image::CAPTION_FONT_MM), 1e-9);
}

TEST(LabelSheet, SideMustFitTheCell) {
    image::SheetSpec spec;
    ASSERT_TRUE(image::ParseSheetSpec("A4:4x10", spec));
    std::string problem;
    // 20.4 is the side the fit finds for this cell, so one tenth more is the smallest step that
    // must fail.
    spec.sideMm = 20.4;
    EXPECT_TRUE(image::CSheetLayout::Make(spec));
    spec.sideMm = 20.5;
    EXPECT_FALSE(image::CSheetLayout::Make(spec, &problem));
    EXPECT_NE(problem.find("does not fit"), std::string::npos) << problem;
    spec.caption = false; // the caption's room is free
    EXPECT_NEAR(image::CSheetLayout::Make(spec)->SideMm(), 20.5, 1e-9);
    // With no side asked for, the symbol grows to the cell's full height; the width of 46 mm does
    // not limit it.
    spec.sideMm.reset();
    EXPECT_NEAR(image::CSheetLayout::Make(spec)->SideMm(), 25.9, 1e-9);
    ASSERT_TRUE(image::ParseSheetSpec("A4:20x40", spec)); // cells of about 8 x 5 mm
    EXPECT_FALSE(image::CSheetLayout::Make(spec, &problem));
    // Starts again from the defaults, so the margin is the only thing wrong. It is put back to 10
    // before the gap is tried, for the same reason.
    spec = {};
    spec.marginMm = 51;
    EXPECT_FALSE(image::CSheetLayout::Make(spec));
    spec.marginMm = 10;
    spec.gapMm = -1;
    EXPECT_FALSE(image::CSheetLayout::Make(spec));
}

TEST(LabelSheet, ReadableWhileModulesAreAQuarterMillimetre) {
    image::SheetSpec spec;
    // 16.25 / 65 is exactly 0.25 and has no rounding in binary; 16.25 / 66 is about 0.246 and
    // falls below the limit.
    spec.sideMm = 16.25;
    const auto layout = image::CSheetLayout::Make(spec);
    ASSERT_TRUE(layout);
    EXPECT_TRUE(layout->Readable(65)); // 0.25 mm
    EXPECT_FALSE(layout->Readable(66));
    // A symbol without modules counts as unreadable, not as one with endlessly large modules.
    EXPECT_FALSE(layout->Readable(0));
}

// One millimetre per byte: the cut is plain to see.
TEST(LabelSheet, CaptionsLongerThanTheCellAreCutWithAnEllipsis) {
    // FitCaption takes its measure from the caller, so no font is needed here.
    const auto bytes = [](std::string_view text) { return double(text.size()); };
    struct Case {
        const char* text;
        double width;
        const char* shown;
    };
    // The ellipsis is paid for out of the width: 12 - 3 leaves 9 bytes, three kanji of 3 bytes
    // each, while 11 - 3 leaves 8, room for only two. At width 2 not even the ellipsis fits, yet
    // it is still shown.
    const Case cases[] = {
        {"ABCDEF", 6, "ABCDEF"},
        {"ABCDEFG", 6, "ABC…"}, // "…" is three bytes
        {"東京都千代田区", 12, "東京都…"}, // never inside a character
        {"東京都千代田区", 11, "東京…"},
        {"A\tB\r\nC", 10, "A B  C"}, // control characters shown as spaces
        {"ABCDEFG", 2, "…"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(image::FitCaption(c.text, c.width, bytes), c.shown);
    }
}

TEST(LabelSheet, RectanglesCoverTheDarkRunsAtTheSideAsked) {
    app::CSymbolState state;
    ASSERT_EQ(state.ShowSymbol("A"), 1);
    const image::MonoImage& picture = state.SymbolImage(); // 29 modules with the quiet zone
    // A 29 mm square for 29 modules makes each module 1 mm wide, so areas in square millimetres
    // are counts of modules. The offsets 5 and 7 differ so that swapped axes would show.
    const auto rectangles = image::SymbolRectangles(picture, {5, 7, 29, 29});
    ASSERT_FALSE(rectangles.empty());
    int dark = 0;
    for (int y = 0; y < picture.Side(); ++y)
        for (int x = 0; x < picture.Side(); ++x) dark += picture.IsBlack(x, y);
    double area = 0, left = 1e9, right = 0, top = 1e9, bottom = 0;
    for (const auto& r : rectangles) {
        area += r.width * r.height;
        left = std::min(left, r.x), right = std::max(right, r.x + r.width);
        top = std::min(top, r.y), bottom = std::max(bottom, r.y + r.height);
    }
    // Equal areas alone could hide an overlap that makes up for a gap; the outer edges below also
    // check the place and the scale.
    EXPECT_NEAR(area, dark, 1e-9);
    // The finder patterns reach the quiet zone's inner edge: 4 modules in.
    EXPECT_NEAR(left, 5 + 4, 1e-9);
    EXPECT_NEAR(top, 7 + 4, 1e-9);
    // 29 - 4 = 25: the top right finder pattern touches this edge, and the bottom left one the
    // lower edge.
    EXPECT_NEAR(right, 5 + 25, 1e-9);
    EXPECT_NEAR(bottom, 7 + 25, 1e-9);
}

// Stands in for a real sheet. A test sets maxSide and finishes before the run to choose what is
// refused and whether the end succeeds, and reads the other fields afterwards.
struct RecordingSink : image::SymbolSink {
    int maxSide = 1000;
    bool finishes = true;
    std::vector<std::pair<uint64_t, std::string>> added;
    std::vector<int> sides;
    bool finished = false;
    bool Accepts(int side) const override { return side <= maxSide; }
    void Add(uint64_t number, const image::MonoImage& symbol, const std::string& text) override {
        added.emplace_back(number, text);
        // Only the side is kept, so nothing here depends on how long the symbol lives after the
        // call.
        sides.push_back(symbol.Side());
    }
    bool Finish() override {
        finished = true;
        return finishes;
    }
};

// Holds all that one batch run needs. dir must stay the first member, because input and out are
// built from its path. The options point at the sink inside the same object, so it has to stay
// where it was made; the TempDir member already rules out copies.
struct SinkRun {
    TempDir dir;
    std::string input = dir / "lines.txt";
    std::string out = dir / "out";
    platform::ScriptedDesktopServices desktop;
    app::BatchOptions options;
    RecordingSink sink;

    SinkRun(const std::string& content, int threads) {
        WriteFile(input, content);
        std::filesystem::create_directory(out);
        options.m_strTextFile = input;
        options.m_strFolder = out;
        options.m_nThreads = threads;
        options.m_pSink = &sink;
    }
    // The options are read only here, so a test can still change them after construction.
    app::BatchResult Run() { return app::CBatchEngine(desktop).Run(options); }
};

// The symbols reach the sink in input order with their lines as written
// (CP932 shown as UTF-8, "\r\n" marks as they stand), and no file is written.
TEST(LabelSheet, BatchHandsSymbolsToTheSinkInOrder) {
    // With four threads symbols may be finished out of turn, and the sink must still get them in
    // order.
    for (int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        // This makes 55 lines: five special ones and fifty plain ones. Two of them go to the log,
        // which leaves 53 for the sink.
        std::string lines = "A\n\n\x93\x8c\x8b\x9e\r\nx\\r\\ny\n" + std::string(653, '1') + "\n";
        for (int i = 0; i < 50; ++i) lines += "line " + std::to_string(i) + "\n";
        SinkRun run(lines, threads);
        run.options.m_bReplaceNewline = true;
        const auto result = run.Run();
        EXPECT_EQ(result.m_outcome, app::BatchOutcome::LinesLogged);
        ASSERT_EQ(run.sink.added.size(), 53u);
        EXPECT_EQ(run.sink.added[0], (std::pair<uint64_t, std::string>{1, "A"}));
        EXPECT_EQ(run.sink.added[1], (std::pair<uint64_t, std::string>{3, "東京"}));
        // Newline replacement is on, yet the text handed over keeps its backslash marks.
        EXPECT_EQ(run.sink.added[2], (std::pair<uint64_t, std::string>{4, "x\\r\\ny"}));
        for (size_t i = 3; i < run.sink.added.size(); ++i)
            EXPECT_EQ(run.sink.added[i].first, i + 3) << "in input order";
        EXPECT_EQ(run.sink.sides[0], 29);
        EXPECT_TRUE(run.sink.finished);
        // Symbols taken by the sink count as written, although the folder gets no picture.
        EXPECT_EQ(result.m_nWritten, 53u);
        // Only the log: lines 2 (empty) and 5 (version 11).
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(run.out))
            names.push_back(e.path().filename());
        EXPECT_EQ(names, std::vector<std::string>{"mosaikon.log"});
        const auto log = ReadFile(run.out + "/mosaikon.log");
        ASSERT_TRUE(log);
        // Only the end of the log is compared: after the dashes comes one six-digit line number
        // per row, each closed by CR LF.
        EXPECT_TRUE(log->ends_with("------\r\n000002\r\n000005\r\n")) << *log;
    }
}

TEST(LabelSheet, LinesTheSinkRefusesAreLogged) {
    SinkRun run("A\n" + std::string(100, 'B') + "\n", 1);
    // 29 is the smallest symbol, 21 modules and a quiet zone of 4 on both sides. "A" fits it; a
    // hundred letters need a larger one.
    run.sink.maxSide = 29;
    const auto result = run.Run();
    EXPECT_EQ(run.sink.added.size(), 1u);
    EXPECT_EQ(result.m_nSkipped, 1u);
    const auto log = ReadFile(run.out + "/mosaikon.log");
    ASSERT_TRUE(log);
    EXPECT_TRUE(log->ends_with("------\r\n000002\r\n")) << *log;
}

TEST(LabelSheet, ASinkThatCannotFinishIsReportedAndAllItsLinesLogged) {
    SinkRun run("A\n\nB\n", 1);
    // Both symbols have been added by the time the sink reports failure, so the engine must take
    // them back from its count of written ones.
    run.sink.finishes = false;
    const auto result = run.Run();
    EXPECT_EQ(result.m_nWritten, 0u);
    EXPECT_EQ(result.m_nWriteFailures, 2u);
    EXPECT_EQ(result.m_nSkipped, 3u);
    // Stops the test here if there is no message, since front() on an empty list is undefined.
    ASSERT_FALSE(run.desktop.Messages().empty());
    EXPECT_EQ(run.desktop.Messages().front().text, "ファイルオープンエラー");
    const auto log = ReadFile(run.out + "/mosaikon.log");
    ASSERT_TRUE(log);
    // The lost lines and the empty one are logged together in input order, not in the order in
    // which they failed.
    EXPECT_TRUE(log->ends_with("------\r\n000001\r\n000002\r\n000003\r\n")) << *log;
}

} // namespace
