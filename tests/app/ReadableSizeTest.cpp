// A size too small for a symbol to be read (less than one pixel per module,
// quiet zone included) is refused; the batch run logs such a line as not
// generated. The table of versions and sizes through the batch engine, each
// written file decoded by zxing-cpp and zbar.
#include "app/BatchEngine.h"
#include "app/SymbolState.h"
#include "image/MonoBitmap.h"
#include "platform/ScriptedDesktopServices.h"
#include "tests/image/ImageTestSupport.h"
#include "tests/support/DesktopPrinters.h"
#include "tests/support/ReadableSizes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

namespace {

using namespace imagetest;

TEST(ReadableSize, SmallestSideIsOnePixelPerModule) {
    EXPECT_EQ(image::SmallestReadableSide(21), 29);
    EXPECT_EQ(image::SmallestReadableSide(177), 185);
    app::CSymbolState state;
    for (int v : {1, 7, 40}) {
        SCOPED_TRACE("version " + std::to_string(v));
        state.ShowSymbol(qroracle::TextOfVersion(v));
        ASSERT_EQ(state.Version(), v);
        const int w = qroracle::SideOfVersion(v);
        EXPECT_EQ(state.SmallestReadableSide(), w);
        EXPECT_FALSE(state.IsReadableAt(w - 1));
        EXPECT_TRUE(state.IsReadableAt(w));
    }
    state.ShowSymbol("");
    EXPECT_EQ(state.SmallestReadableSide(), 0);
    EXPECT_FALSE(state.IsReadableAt(300));
}

TEST(ReadableSize, RefusalNamesTheSmallestSizeThatWorks) {
    EXPECT_EQ(
        app::TooSmallSizeText(57),
        "サイズが小さすぎるため、このQRコードは読み取れません。\n57ピクセル以上のサイズを設定してください。");
}

// The writer itself keeps its output for every size: refusing is the callers'.
TEST(ReadableSize, WriterStillWritesEverySize) {
    app::CSymbolState state;
    state.ShowSymbol("A");
    for (int n : {0, 1, 28})
        EXPECT_EQ(image::BuildMonochromeBmp(state.SymbolImage(), n).size(), 62u + image::BmpStride(n) * n)
            << "pixel size " << n;
}

// The picture at a side is read by both readers wherever it is drawn: every
// side from W to 300 for versions spread over 1-40, and sides around each
// drawing rule's edges for every version. At exactly one pixel per module
// (a 4-pixel border) zbar reads only the smallest versions, whatever the
// drawing; zxing-cpp reads every cell. Where the proportional scaling is kept,
// its pixels are those of column floor(X * W / n), computed here on its own.
TEST(ReadableSize, EveryDrawnSideIsRead) {
    std::vector<std::pair<int, int>> cells; // version, side
    for (int v : {1, 3, 7, 11, 15, 19, 24, 28, 33, 40})
        for (int n = qroracle::SideOfVersion(v); n <= 300; ++n) cells.emplace_back(v, n);
    for (int v = 1; v <= 40; ++v) {
        const int w = qroracle::SideOfVersion(v);
        for (int n : {w + 1, w * 3 / 2, 2 * w - 1, 2 * w + 1, w * 5 / 2, 3 * w + 1, w * 34 / 10,
                      (w * 7 + 1) / 2, 150, 300})
            if (n >= w && n <= 300) cells.emplace_back(v, n);
    }
    int proportional = 0, wholePixels = 0, zbarMissed = 0;
    app::CSymbolState state;
    for (const auto& [v, n] : cells) {
        SCOPED_TRACE(testing::Message() << "version " << v << ", side " << n);
        const std::string text = qroracle::TextOfVersion(v);
        ASSERT_EQ(state.ShowSymbol(text), v <= app::MAX_USABLE_VERSION ? 1 : 0);
        const std::vector<uint8_t> file = image::BuildMonochromeBmp(state.SymbolImage(), n);
        const auto picture = qroracle::MonochromeBmpImage(std::string(file.begin(), file.end()));
        ASSERT_TRUE(picture.has_value());
        const int w = state.ImageSize();
        if (image::PlanDrawing(w, n).proportional) {
            ++proportional;
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x)
                    ASSERT_EQ(picture->at(x, y) == 0, state.SymbolImage().IsBlack(x * w / n, y * w / n))
                        << "pixel " << x << "," << y;
        } else {
            ++wholePixels;
        }
        const auto zx = qroracle::DecodeWithZxing(*picture);
        EXPECT_TRUE(zx && zx->bytes == text) << "zxing-cpp did not read it";
        const auto zb = qroracle::DecodeWithZbar(*picture);
        const bool zbarRead = zb && zb->bytes == text;
        if (n != w) {
            EXPECT_TRUE(zbarRead) << "zbar did not read it";
        }
        zbarMissed += zbarRead ? 0 : 1;
    }
    std::cout << cells.size() << " sides: " << proportional << " scaled proportionally, " << wholePixels
              << " at whole pixels per module; zbar missed " << zbarMissed
              << " at one pixel per module, zxing-cpp none\n";
}

TEST(ReadableSize, BatchWritesOnlyReadableSizes) {
    std::vector<qroracle::CellReading> readings;
    for (const qroracle::SizeCell& cell : qroracle::SizeTable()) {
        SCOPED_TRACE(testing::Message() << "version " << cell.version << ", size " << cell.size);
        TempDir dir;
        const std::string text = qroracle::TextOfVersion(cell.version);
        WriteFile(dir / "lines.txt", text + "\n");
        platform::ScriptedDesktopServices desktop;
        app::BatchOptions options;
        options.m_strTextFile = dir / "lines.txt";
        options.m_strFolder = dir.Path();
        options.m_nPixelSize = cell.size;
        options.m_nThreads = 1;
        const app::BatchResult result = app::CBatchEngine(desktop).Run(options);
        // Versions above 10 are never generated by a batch run.
        const bool generated =
            cell.version <= app::MAX_USABLE_VERSION && cell.size >= qroracle::SideOfVersion(cell.version);
        const std::optional<std::string> bmp = ReadFile(dir / "000001.bmp");
        ASSERT_EQ(bmp.has_value(), generated);
        if (!generated) {
            // Logged as not generated, and the closing words say so.
            EXPECT_EQ(result.m_outcome, app::BatchOutcome::LinesLogged);
            EXPECT_EQ(result.m_nSkipped, 1u);
            EXPECT_EQ(result.m_nWritten, 0u);
            ASSERT_EQ(desktop.Questions().size(), 1u);
            EXPECT_NE(desktop.Questions()[0].text.find("ログファイルを保存しました"), std::string::npos);
            if (cell.version <= app::MAX_USABLE_VERSION) readings.push_back({cell, false, false, false});
            continue;
        }
        EXPECT_EQ(result.m_outcome, app::BatchOutcome::AllWritten);
        const qroracle::CellReading reading = qroracle::ReadCell(cell, *bmp, text);
        // Every written file is read by both, but at one pixel per module,
        // which zbar takes for the smallest versions only.
        EXPECT_TRUE(reading.zxing) << "zxing-cpp did not read it";
        if (cell.size != qroracle::SideOfVersion(cell.version)) {
            EXPECT_TRUE(reading.zbar) << "zbar did not read it";
        }
        readings.push_back(reading);
    }
    std::cout << qroracle::FormatReadings("batch (versions 1-10; larger ones are never generated)", readings);
}

} // namespace
