// The monochrome BMP file: sizes, headers, row layout, and the symbol as
// Pillow and zbarimg read it back.
#include "app/SymbolState.h"
#include "image/MonoBitmap.h"
#include "tests/image/ImageTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace imagetest;
using image::BuildMonochromeBmp;
using image::MonoImage;

std::string Bmp(const MonoImage& picture, int n) {
    const auto bytes = BuildMonochromeBmp(picture, n);
    return std::string(bytes.begin(), bytes.end());
}

MonoImage SymbolOf(const std::string& text) {
    app::CSymbolState state;
    state.ShowSymbol(text);
    return state.SymbolImage();
}

// Pixel x of the stored row r (0 = the bottom row of the picture): true when black.
bool StoredBlack(const std::string& file, int n, int r, int x) {
    const int stride = (n + 31) / 32 * 4;
    return (static_cast<uint8_t>(file[62 + r * stride + x / 8]) & (0x80 >> (x % 8))) == 0;
}

struct SizeCase {
    int requested, side, stride, fileSize;
};

const SizeCase SIZES[] = {
    {150, 150, 20, 3062},  {32, 32, 4, 190},      {33, 33, 8, 326},
    {0, 0, 0, 62},         {1, 1, 4, 66},         {29, 29, 4, 178},
    {300, 300, 40, 12062}, {301, 300, 40, 12062}, {100000, 300, 40, 12062},
    {-1, 0, 0, 62}, // clamped to 0..300
};

TEST(MonochromeBmp, SizesAndHeaders) {
    const MonoImage symbol = SymbolOf("A");
    for (const auto& c : SIZES) {
        SCOPED_TRACE("n=" + std::to_string(c.requested));
        const std::string f = Bmp(symbol, c.requested);
        ASSERT_EQ(f.size(), static_cast<size_t>(c.fileSize));
        const uint32_t image = static_cast<uint32_t>(c.stride * c.side);
        EXPECT_EQ(f.substr(0, 2), "BM");
        EXPECT_EQ(Le32(f, 2), static_cast<uint32_t>(c.fileSize));
        EXPECT_EQ(Le16(f, 6), 0u);
        EXPECT_EQ(Le16(f, 8), 0u);
        EXPECT_EQ(Le32(f, 10), 62u);
        EXPECT_EQ(Le32(f, 14), 40u);
        EXPECT_EQ(Le32(f, 18), static_cast<uint32_t>(c.side));
        EXPECT_EQ(Le32(f, 22), static_cast<uint32_t>(c.side));
        EXPECT_EQ(Le16(f, 26), 1u);
        EXPECT_EQ(Le16(f, 28), 1u);
        EXPECT_EQ(Le32(f, 30), 0u);
        EXPECT_EQ(Le32(f, 34), image);
        EXPECT_EQ(Le32(f, 38), 3780u);
        EXPECT_EQ(Le32(f, 42), 3780u);
        EXPECT_EQ(Le32(f, 46), 0u);
        EXPECT_EQ(Le32(f, 50), 0u);
        EXPECT_EQ(f.substr(54, 8), std::string("\0\0\0\0\xFF\xFF\xFF\0", 8));
    }
}

// An all-white picture shows where pixels end: 1 bits for the n pixels, then 0s.
TEST(MonochromeBmp, PaddingBitsAreZero) {
    for (int n : {1, 7, 8, 31, 32, 33, 150}) {
        const std::string f = Bmp(MonoImage(10), n);
        const int stride = (n + 31) / 32 * 4;
        for (int r = 0; r < n; ++r)
            for (int bit = 0; bit < stride * 8; ++bit) {
                const bool set = static_cast<uint8_t>(f[62 + r * stride + bit / 8]) & (0x80 >> (bit % 8));
                ASSERT_EQ(set, bit < n) << "n=" << n << " row " << r << " bit " << bit;
            }
    }
}

TEST(MonochromeBmp, OnePixelPerModuleReproducesTheImageBottomUp) {
    const MonoImage symbol = SymbolOf("A");
    ASSERT_EQ(symbol.Side(), 29);
    const std::string f = Bmp(symbol, 29);
    for (int y = 0; y < 29; ++y)
        for (int x = 0; x < 29; ++x)
            ASSERT_EQ(StoredBlack(f, 29, 28 - y, x), symbol.IsBlack(x, y)) << x << "," << y;
    // The top row (quiet zone) is the last stored row; the finder's top-left
    // module is the fifth pixel of the fifth row from the end.
    for (int x = 0; x < 29; ++x) EXPECT_FALSE(StoredBlack(f, 29, 28, x));
    EXPECT_TRUE(StoredBlack(f, 29, 24, 4));
    EXPECT_FALSE(StoredBlack(f, 29, 24, 3));
    EXPECT_FALSE(StoredBlack(f, 29, 25, 4));
}

TEST(MonochromeBmp, OnePixelIsBlackBecauseDarkModulesWin) {
    const std::string f = Bmp(SymbolOf("A"), 1);
    ASSERT_EQ(f.size(), 66u);
    EXPECT_EQ(f.substr(62), std::string(4, '\0'));
}

// Pillow, reading our file independently, sees the scaled picture.
TEST(MonochromeBmp, PillowReadsThePicture) {
    TempDir dir;
    const MonoImage symbol = SymbolOf("https://www.example.co.jp/");
    for (int n : {29, 57, 150, 300}) {
        SCOPED_TRACE("n=" + std::to_string(n));
        const std::string path = dir / ("p" + std::to_string(n) + ".bmp");
        WriteFile(path, Bmp(symbol, n));
        const ReadBack back = ReadWithPillow(path);
        ASSERT_EQ(back.width, n);
        ASSERT_EQ(back.height, n);
        ASSERT_EQ(back.rows.size(), static_cast<size_t>(n));
        const MonoImage expected = image::ScaleNearest(symbol, n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                ASSERT_EQ(back.rows[y][x] == '1', expected.IsBlack(x, y)) << x << "," << y;
    }
}

struct DecodeCase {
    const char* name;
    std::string text; // CP932 bytes
};

const DecodeCase DECODE_CASES[] = {
    {"letter", "A"},
    {"address", "http://www.example.jp/qr?id=0123456789"},
    {"digits", "01234567890123456789"},
    {"kanji", "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x83\x65\x83\x4C\x83\x58\x83\x67"}, // 日本語のテキスト
    {"crlf", "A\r\nB"},
};

// The file decodes to the encoded bytes at every size that keeps modules at
// least one pixel wide.
TEST(MonochromeBmp, ZbarDecodesTheFile) {
    TempDir dir;
    for (const auto& c : DECODE_CASES) {
        app::CSymbolState state;
        ASSERT_EQ(state.ShowSymbol(c.text), 1) << c.name;
        for (int n : {29, 57, 150, 300}) {
            if (n < state.ImageSize()) continue;
            SCOPED_TRACE(std::string(c.name) + " n=" + std::to_string(n));
            const std::string path = dir / (std::string(c.name) + std::to_string(n) + ".bmp");
            ASSERT_TRUE(state.WriteSymbolBitmap(path, n));
            EXPECT_EQ(DecodeBmp(path), c.text);
        }
    }
}

} // namespace
