// The PNG, SVG, EPS and terminal pictures of a symbol, read back by tools that
// share no code with the writers (libpng, rsvg-convert, Ghostscript, a small
// terminal renderer) and decoded by zxing-cpp and zbar to the exact bytes.
#include "encoder/QRcodeEncoder.h"
#include "image/PictureFormat.h"
#include "image/PngWriter.h"
#include "image/TerminalPicture.h"
#include "image/VectorWriters.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/ReaderExpectations.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>

namespace image {

inline void PrintTo(FileFormat format, std::ostream* os) {
    switch (format) {
    case FileFormat::Bmp: *os << "Bmp"; return;
    case FileFormat::Png: *os << "Png"; return;
    case FileFormat::Svg: *os << "Svg"; return;
    case FileFormat::Eps: *os << "Eps"; return;
    }
    *os << "FileFormat(" << static_cast<int>(format) << ")";
}

inline void PrintTo(const Rgba& c, std::ostream* os) {
    static const char* digits = "0123456789abcdef";
    *os << '#';
    for (uint8_t part : {c.r, c.g, c.b, c.a}) *os << digits[part >> 4] << digits[part & 15];
}

} // namespace image

namespace {

using image::MonoImage;
using image::PictureStyle;

struct SymbolCase {
    int version;
    int level;
    std::string text;
};

void PrintTo(const SymbolCase& c, std::ostream* os) {
    *os << "version " << c.version << " level "
        << "LMQH"[c.level];
}

// Texts with CP932 kanji, digits and a byte that is no character at all.
const SymbolCase SYMBOLS[] = {
    {1, CQRcodeEncoder::LEVEL_L, "Mosaikon"},
    {2, CQRcodeEncoder::LEVEL_M, "\x83\x82\x83\x55\x83\x43\x83\x4E 0123456789"},
    {7, CQRcodeEncoder::LEVEL_Q, "PNG SVG EPS \xFF\x80 http://example.jp/"},
    {10, CQRcodeEncoder::LEVEL_H, std::string(60, 'x') + "\x93\xfa\x96\x7b"},
    {25, CQRcodeEncoder::LEVEL_M, std::string(500, '7') + "end"},
    {40, CQRcodeEncoder::LEVEL_L, std::string(2000, 'Q') + "\x88\xea"},
    {40, CQRcodeEncoder::LEVEL_H, "H"},
};

// The symbol image with the 4-module quiet zone, of exactly that version.
MonoImage SymbolImage(const SymbolCase& c) {
    SCOPED_TRACE(testing::PrintToString(c));
    auto encoder = std::make_unique<CQRcodeEncoder>();
    EXPECT_TRUE(encoder->Encode(c.level, c.version, 0, -1, reinterpret_cast<const uint8_t*>(c.text.data()),
                                static_cast<int>(c.text.size())));
    EXPECT_EQ(encoder->m_version, c.version);
    return image::RenderSymbol(*encoder);
}

using qroracle::ExpectBothReaders;

std::string Text(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

class EveryFormat : public testing::TestWithParam<SymbolCase> {
protected:
    TempFolder m_folder;
};

TEST_P(EveryFormat, PngReadsBackToTheBytes) {
    const auto& c = GetParam();
    PictureStyle style;
    style.moduleSize = 3;
    const MonoImage picture = image::WithMargin(SymbolImage(c), style.margin);
    const auto png = qroracle::ReadPng(Text(image::BuildPng(picture, style)));
    ExpectBothReaders(png, c.text);
    // Every module exactly 3 x 3 pixels.
    ASSERT_EQ(png->width, picture.Side() * 3);
    for (int y = 0; y < png->height; ++y)
        for (int x = 0; x < png->width; ++x)
            ASSERT_EQ(png->at(x, y), picture.IsBlack(x / 3, y / 3) ? 0 : 255) << x << "," << y;
}

TEST_P(EveryFormat, SvgRenderedByRsvgReadsBack) {
    const auto& c = GetParam();
    PictureStyle style;
    style.moduleSize = 3;
    const std::string path = m_folder / "symbol.svg";
    WriteFile(path, Text(image::BuildModuleFile(image::FileFormat::Svg, SymbolImage(c), style)));
    ExpectBothReaders(qroracle::RenderSvg(path), c.text);
}

TEST_P(EveryFormat, EpsRenderedByGhostscriptReadsBack) {
    const auto& c = GetParam();
    PictureStyle style;
    style.moduleSize = 3;
    const std::string path = m_folder / "symbol.eps";
    WriteFile(path, Text(image::BuildModuleFile(image::FileFormat::Eps, SymbolImage(c), style)));
    const auto rendered = qroracle::RenderEps(path);
    ExpectBothReaders(rendered, c.text);
    EXPECT_EQ(rendered->width, (c.version * 4 + 17 + 8) * 3); // the bounding box, one point a pixel
}

// Without a quiet zone a drawing shifted by a module row still reads through
// the readers' own margin, so every pixel is compared: one pixel a module,
// margin 0, rendered by rsvg-convert and by Ghostscript at one point a pixel.
TEST_P(EveryFormat, SvgAndEpsHoldEveryModuleInItsPlace) {
    const auto& c = GetParam();
    PictureStyle style;
    style.moduleSize = 1;
    style.margin = 0;
    const MonoImage modules = image::WithMargin(SymbolImage(c), 0);
    for (const auto format : {image::FileFormat::Svg, image::FileFormat::Eps}) {
        SCOPED_TRACE(testing::PrintToString(format));
        const std::string path = m_folder / (format == image::FileFormat::Svg ? "exact.svg" : "exact.eps");
        WriteFile(path, Text(image::BuildModuleFile(format, SymbolImage(c), style)));
        const auto rendered =
            format == image::FileFormat::Svg ? qroracle::RenderSvg(path) : qroracle::RenderEps(path, 72);
        ASSERT_TRUE(rendered.has_value());
        ASSERT_EQ(rendered->width, modules.Side());
        ASSERT_EQ(rendered->height, modules.Side());
        int wrong = 0;
        for (int y = 0; y < modules.Side(); ++y)
            for (int x = 0; x < modules.Side(); ++x)
                wrong += (rendered->at(x, y) < 128) != modules.IsBlack(x, y);
        EXPECT_EQ(wrong, 0) << "pixels unlike their module";
    }
}

// Light terminals get the half blocks and ASCII, dark ones the inverted half
// blocks; ANSI colours paint their own background on either.
TEST_P(EveryFormat, TerminalPicturesReadBack) {
    const auto& c = GetParam();
    const MonoImage picture = SymbolImage(c);
    using image::TerminalStyle;
    const struct {
        TerminalStyle style;
        uint8_t ink, paper;
        int cellWidth, cellHeight; // pixels of a character cell, its height counted per half
    } terminals[] = {
        // a half block is one module wide and half a cell high
        {TerminalStyle::HalfBlocks, 0, 255, 4, 4},
        {TerminalStyle::InvertedHalfBlocks, 255, 0, 4, 4},
        // the others take two characters per module, one line per module row
        {TerminalStyle::AnsiColours, 0, 255, 2, 2},
        {TerminalStyle::AnsiColours, 255, 0, 2, 2},
        {TerminalStyle::Ascii, 0, 255, 2, 2},
    };
    for (const auto& t : terminals) {
        SCOPED_TRACE(static_cast<int>(t.style));
        SCOPED_TRACE(t.paper ? "light terminal" : "dark terminal");
        const std::string text = image::TerminalPicture(picture, t.style);
        ExpectBothReaders(qroracle::RenderTerminalText(text, t.ink, t.paper, t.cellWidth, t.cellHeight),
                          c.text);
    }
}

INSTANTIATE_TEST_SUITE_P(VersionsAndLevels, EveryFormat, testing::ValuesIn(SYMBOLS),
                         [](const testing::TestParamInfo<SymbolCase>& tested) {
                             return "Version" + std::to_string(tested.param.version) + "Level" +
                                    "LMQH"[tested.param.level];
                         });

// Colours and transparency: the readers see the symbol on white.
TEST(PictureColours, ColouredAndTransparentPicturesReadBack) {
    const SymbolCase c{5, CQRcodeEncoder::LEVEL_Q, "colour \x90\x46"};
    TempFolder folder;
    const struct {
        image::Rgba foreground, background;
    } styles[] = {
        {{0x1f, 0x3a, 0x93, 0xff}, {0xff, 0xf4, 0xd6, 0xff}},
        {{0, 0, 0, 0xff}, {0xff, 0xff, 0xff, 0}}, // transparent background
        {{0x20, 0x40, 0x20, 0xc0}, {0xff, 0xff, 0xff, 0}},
        {{0, 0, 0, 0xff}, {0x00, 0x00, 0x80, 0x80}}, // a half-transparent background
    };
    for (const auto& s : styles) {
        SCOPED_TRACE(testing::PrintToString(s.foreground) + " on " + testing::PrintToString(s.background));
        PictureStyle style;
        style.moduleSize = 4;
        style.foreground = s.foreground;
        style.background = s.background;
        const MonoImage symbol = SymbolImage(c);
        const std::string png = Text(image::BuildModuleFile(image::FileFormat::Png, symbol, style));
        // Not black on white: indexed, with the alpha of both entries when translucent.
        EXPECT_EQ(static_cast<uint8_t>(png[25]), 3) << "colour type";
        EXPECT_EQ(png.find("tRNS") != std::string::npos, s.background.a != 255 || s.foreground.a != 255);
        ExpectBothReaders(qroracle::ReadPng(png), c.text);

        const std::string svg = Text(image::BuildModuleFile(image::FileFormat::Svg, symbol, style));
        EXPECT_NE(svg.find("fill=\"" + image::HexColour(s.foreground) + "\""), std::string::npos);
        EXPECT_EQ(svg.find("<rect") != std::string::npos, s.background.a != 0);
        WriteFile(folder / "c.svg", svg);
        const auto rendered = qroracle::RenderSvg(folder / "c.svg");
        ExpectBothReaders(rendered, c.text);
        // The quiet zone shows the background over the white it is rendered on.
        const double alpha = s.background.a / 255.0;
        auto over = [&](uint8_t channel) { return 255 * (1 - alpha) + channel * alpha; };
        const double gray =
            0.299 * over(s.background.r) + 0.587 * over(s.background.g) + 0.114 * over(s.background.b);
        EXPECT_NEAR(rendered->at(1, 1), gray, 3) << "background";

        const std::string eps = Text(image::BuildModuleFile(image::FileFormat::Eps, symbol, style));
        WriteFile(folder / "c.eps", eps);
        ExpectBothReaders(qroracle::RenderEps(folder / "c.eps"), c.text);
    }
}

TEST(PictureFormat, PngIsOneBitGreyForBlackOnWhiteWithTheResolutionAsked) {
    const MonoImage symbol = SymbolImage({1, CQRcodeEncoder::LEVEL_L, "dpi"});
    for (int dpi : {72, 300, 600}) {
        SCOPED_TRACE(std::to_string(dpi) + " dpi");
        PictureStyle style;
        style.dpi = dpi;
        const std::string png = Text(image::BuildModuleFile(image::FileFormat::Png, symbol, style));
        EXPECT_EQ(png.substr(1, 3), "PNG");
        EXPECT_EQ(static_cast<uint8_t>(png[24]), 1) << "bit depth";
        EXPECT_EQ(static_cast<uint8_t>(png[25]), 0) << "colour type grey";
        EXPECT_EQ(qroracle::PngPixelsPerMetre(png), static_cast<unsigned>(std::lround(dpi / 0.0254)));
    }
    EXPECT_FALSE(qroracle::PngPixelsPerMetre(
        Text(image::BuildModuleFile(image::FileFormat::Png, symbol, PictureStyle{}))));
}

// One path whose subpaths are the runs of dark modules: fewer shapes than dark
// modules, and together exactly the dark modules.
TEST(PictureFormat, SvgIsOnePathOfMergedRuns) {
    const MonoImage symbol = SymbolImage({10, CQRcodeEncoder::LEVEL_M, "runs"});
    const std::string svg = Text(image::BuildModuleFile(image::FileFormat::Svg, symbol, PictureStyle{}));
    EXPECT_NE(svg.find("shape-rendering=\"crispEdges\""), std::string::npos);
    size_t paths = 0;
    for (size_t at = svg.find("<path"); at != std::string::npos; at = svg.find("<path", at + 1)) ++paths;
    EXPECT_EQ(paths, 1u);
    int dark = 0, covered = 0, runs = 0;
    for (int y = 0; y < symbol.Side(); ++y)
        for (int x = 0; x < symbol.Side(); ++x) dark += symbol.IsBlack(x, y);
    const std::string d = svg.substr(svg.find(" d=\"") + 4);
    for (size_t at = d.find('M'); at != std::string::npos; at = d.find('M', at + 1)) {
        ++runs;
        covered += std::atoi(d.c_str() + d.find('h', at) + 1);
    }
    EXPECT_EQ(covered, dark);
    EXPECT_LT(runs * 3, dark * 2); // a run is one and a half modules long on average, at least
}

TEST(PictureFormat, EpsIsLevelTwoWithTheBoundingBoxOfTheModules) {
    const MonoImage symbol = SymbolImage({1, CQRcodeEncoder::LEVEL_L, "eps"});
    PictureStyle style;
    style.moduleSize = 5;
    style.margin = 2;
    const std::string eps = Text(image::BuildModuleFile(image::FileFormat::Eps, symbol, style));
    EXPECT_EQ(eps.rfind("%!PS-Adobe-3.0 EPSF-3.0\n", 0), 0u);
    EXPECT_NE(eps.find("%%BoundingBox: 0 0 125 125\n"), std::string::npos); // (21 + 4) x 5
    EXPECT_NE(eps.find("%%LanguageLevel: 2\n"), std::string::npos);
}

TEST(PictureFormat, NamesAndExtensions) {
    using image::FileFormat;
    EXPECT_EQ(image::FileFormatNamed("png"), FileFormat::Png);
    EXPECT_EQ(image::FileFormatNamed("PNG"), std::nullopt);
    EXPECT_EQ(image::FileFormatOfPath("/a.b/x.SVG"), FileFormat::Svg);
    EXPECT_EQ(image::FileFormatOfPath("x.eps"), FileFormat::Eps);
    EXPECT_EQ(image::FileFormatOfPath("x.bmp"), FileFormat::Bmp);
    EXPECT_EQ(image::FileFormatOfPath("x.jpg"), std::nullopt);
    EXPECT_FALSE(image::HasExtension("/a.b/x"));
    EXPECT_FALSE(image::HasExtension(".png"));
    EXPECT_TRUE(image::HasExtension("x.jpg"));
    EXPECT_EQ(image::ParseColour("1f3A93"), (image::Rgba{0x1f, 0x3a, 0x93, 0xff}));
    EXPECT_EQ(image::ParseColour("ffffff00"), (image::Rgba{0xff, 0xff, 0xff, 0}));
    for (const char* bad : {"", "fff", "1f3a9", "1f3a93f", "gggggg", " 1f3a93", "#1f3a93"})
        EXPECT_EQ(image::ParseColour(bad), std::nullopt) << bad;
}

// Every row of the registry names the file its writer makes: the name and the
// extension lead back to it, and the bytes begin as its MIME type says.
TEST(PictureFormat, RegistryRowsMatchTheirWriters) {
    const struct {
        std::string_view mimeType;
        std::string_view start;
    } STARTS[] = {
        {"image/png", "\x89PNG\r\n"},
        {"image/svg+xml", "<?xml"},
        {"application/postscript", "%!PS-Adobe-3.0 EPSF"},
        {"image/bmp", "BM"},
    };
    const image::MonoImage symbol = SymbolImage(SYMBOLS[0]);
    int files = 0;
    for (const image::OutputFormat& format : image::OutputFormats()) {
        SCOPED_TRACE(format.name);
        EXPECT_EQ(image::OutputFormatNamed(format.name), &format);
        EXPECT_EQ(image::FileFormatNamed(format.name), format.file);
        if (!format.file) {
            EXPECT_TRUE(format.labelSheet);
            continue;
        }
        ++files;
        EXPECT_EQ(&image::OutputFormatOf(*format.file), &format);
        EXPECT_EQ(image::FileFormatOfPath(std::string("x") + format.extension), format.file);
        EXPECT_STREQ(image::FileExtension(*format.file), format.extension);
        EXPECT_EQ(format.dialogFilter != nullptr, format.exportable);
        const auto start = std::find_if(std::begin(STARTS), std::end(STARTS),
                                        [&](const auto& s) { return s.mimeType == format.mimeType; });
        ASSERT_NE(start, std::end(STARTS)) << format.mimeType;
        const std::string file = Text(image::BuildModuleFile(*format.file, symbol, image::PictureStyle{}));
        EXPECT_EQ(file.substr(0, start->start.size()), start->start);
    }
    EXPECT_EQ(files, 4);
    EXPECT_EQ(image::OutputFormatNamed("PNG"), nullptr);
    EXPECT_EQ(
        image::OutputFormatNames([](const image::OutputFormat& f) { return f.batch; }, ", ", " or ", "bmp"),
        "bmp, png, svg or pdf");
    EXPECT_EQ(image::OutputFormatNames([](const image::OutputFormat& f) { return f.exportable; }),
              "png or svg");
}

// The BMP at whole modules: every module N x N pixels, the margin as asked.
TEST(PictureFormat, BmpAtAModuleSizeHasWholeModules) {
    const MonoImage symbol = SymbolImage({2, CQRcodeEncoder::LEVEL_L, "bmp"});
    PictureStyle style;
    style.moduleSize = 7;
    style.margin = 1;
    const auto bmp = image::BuildModuleFile(image::FileFormat::Bmp, symbol, style);
    const int side = (25 + 2) * 7;
    ASSERT_EQ(bmp.size(), 62u + static_cast<size_t>((side + 31) / 32 * 4) * side);
    const MonoImage picture = image::WithMargin(symbol, 1);
    const int stride = (side + 31) / 32 * 4;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const bool black = !(bmp[62 + (side - 1 - y) * stride + x / 8] & (0x80 >> (x % 8)));
            ASSERT_EQ(black, picture.IsBlack(x / 7, y / 7)) << x << "," << y;
        }
}

} // namespace
