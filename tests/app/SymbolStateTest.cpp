// ShowSymbol and SaveSymbolBitmap on the symbol state of a window.
#include "app/SymbolState.h"
#include "image/MonoBitmap.h"
#include "platform/ScriptedDesktopServices.h"
#include "tests/image/ImageTestSupport.h"
#include "tests/support/DesktopPrinters.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

using namespace imagetest;
using app::CSymbolState;

struct ShowCase {
    const char* name;
    std::string text;
    int result;
    bool hasSymbol;
    int imageSize; // 4v + 25
};

const ShowCase SHOW_CASES[] = {
    {"empty", "", 0, false, 0},
    {"A", "A", 1, true, 29},
    {"652 digits", std::string(652, '7'), 1, true, 65}, // version 10
    {"653 digits", std::string(653, '7'), 0, true, 69}, // version 11: shown, but 0
    {"395 capitals", std::string(395, 'Q'), 1, true, 65},
    {"396 capitals", std::string(396, 'Q'), 0, true, 69},
    {"7089 digits", std::string(7089, '1'), 0, true, 185}, // version 40 holds it
    {"7090 digits", std::string(7090, '1'), 0, false, 0}, // too long for any symbol
    {"2954 bytes", std::string(2954, 'a'), 0, false, 0}, // 40-L holds 2953 bytes
    {"zero byte ends the text", std::string("A\0BCDEFGHIJKLMNOPQRSTUVWXYZ", 27), 1, true, 29},
    {"zero byte first", std::string("\0A", 2), 0, false, 0},
};

TEST(ShowSymbol, ResultAndState) {
    for (const auto& c : SHOW_CASES) {
        SCOPED_TRACE(c.name);
        CSymbolState state;
        EXPECT_EQ(state.ShowSymbol(c.text), c.result);
        EXPECT_EQ(state.HasText(), !c.text.empty() && c.text[0] != '\0');
        EXPECT_EQ(state.HasSymbol(), c.hasSymbol);
        EXPECT_EQ(state.ImageSize(), c.imageSize);
        EXPECT_EQ(state.SymbolImage().Side(), c.imageSize);
        if (c.hasSymbol) {
            EXPECT_EQ(state.Version(), (c.imageSize - 25) / 4);
        }
    }
}

// The quiet zone is 4 white pixels on every side, and the three finder
// patterns stand in the corners inside it.
TEST(ShowSymbol, ImageHasQuietZoneAndFinders) {
    CSymbolState state;
    ASSERT_EQ(state.ShowSymbol("http://example.jp/"), 1);
    const auto& img = state.SymbolImage();
    const int w = img.Side();
    for (int i = 0; i < w; ++i)
        for (int q = 0; q < 4; ++q) {
            ASSERT_FALSE(img.IsBlack(i, q));
            ASSERT_FALSE(img.IsBlack(i, w - 1 - q));
            ASSERT_FALSE(img.IsBlack(q, i));
            ASSERT_FALSE(img.IsBlack(w - 1 - q, i));
        }
    const int modules = w - 8;
    for (auto [fx, fy] : {std::pair{0, 0}, {modules - 7, 0}, {0, modules - 7}})
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 7; ++x) {
                const bool ring = x == 0 || y == 0 || x == 6 || y == 6;
                const bool core = x >= 2 && x <= 4 && y >= 2 && y <= 4;
                ASSERT_EQ(img.IsBlack(fx + x + 4, fy + y + 4), ring || core)
                    << fx << "," << fy << " " << x << "," << y;
            }
}

// A text that gives no symbol leaves nothing that could be saved as its
// picture: the earlier text's image is gone and the save refuses quietly.
TEST(SaveSymbolBitmap, RefusesAfterAFailedEncoding) {
    TempDir dir;
    platform::ScriptedDesktopServices desktop;
    CSymbolState state;
    ASSERT_EQ(state.ShowSymbol("A"), 1);
    const std::string path = dir / "out.bmp";
    ASSERT_EQ(state.SaveSymbolBitmap(path, 150, desktop), 1);
    const auto before = ReadFile(path);

    EXPECT_EQ(state.ShowSymbol(std::string(8000, '9')), 0);
    EXPECT_TRUE(state.HasText());
    EXPECT_FALSE(state.HasSymbol());
    EXPECT_TRUE(state.SymbolImage().Empty());
    EXPECT_EQ(state.SaveSymbolBitmap(path, 150, desktop), 0);
    EXPECT_EQ(state.SaveSymbolBitmap(dir / "new.bmp", 150, desktop), 0);
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_FALSE(ReadFile(dir / "new.bmp"));
    EXPECT_TRUE(desktop.Messages().empty());
}

TEST(SaveSymbolBitmap, WritesTheScaledImageAndReplacesAFile) {
    TempDir dir;
    platform::ScriptedDesktopServices desktop;
    CSymbolState state;
    ASSERT_EQ(state.ShowSymbol("Mosaikon"), 1);
    const std::string path = dir / "symbol.bmp";
    WriteFile(path, "an older file");
    ASSERT_EQ(state.SaveSymbolBitmap(path, 150, desktop), 1);
    const auto bytes = image::BuildMonochromeBmp(state.SymbolImage(), 150);
    EXPECT_EQ(ReadFile(path), std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(DecodeBmp(path), "Mosaikon");
    EXPECT_TRUE(desktop.Messages().empty());
    // Nothing but the file is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(SaveSymbolBitmap, FileThatCannotBeCreatedShowsTheMessage) {
    TempDir dir;
    WriteFile(dir / "plain", "a regular file");
    platform::ScriptedDesktopServices desktop;
    CSymbolState state;
    ASSERT_EQ(state.ShowSymbol("A"), 1);
    EXPECT_EQ(state.SaveSymbolBitmap(dir / "plain/symbol.bmp", 150, desktop), 0);
    // the text, then the file and why on the second line
    EXPECT_EQ(desktop.Messages(), (std::vector<platform::ScriptedDesktopServices::Shown>{
                                      {"ファイルオープンエラー\ncannot write " + dir / "plain/symbol.bmp" +
                                           ": " + std::strerror(ENOTDIR),
                                       platform::MessageIcon::None}}));
}

} // namespace
