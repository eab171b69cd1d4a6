// A text CP932 cannot hold is kept as UTF-8, shown as given and named.
#include "platform/TextNotice.h"
#include "platform/TextCodec.h"

#include <gtest/gtest.h>

namespace {

const std::string KANJI = "\xF0\xA0\xAE\xB7"; // 𠮷, outside CP932 (four bytes)
const std::string EURO = "\xE2\x82\xAC"; // €
const std::string SMILE = "\xF0\x9F\x98\x80"; // 😀

TEST(TextNotice, TextsOutsideCp932AreKeptShownAndNamed) {
    struct Case {
        const char* name;
        std::string given; // UTF-8, as the user gave it
        std::string outside; // the characters CP932 lacks
    };
    const Case cases[] = {
        {"kanji outside CP932", KANJI + "野家", KANJI},
        {"euro sign", "価格 100" + EURO, EURO},
        {"emoji", "了解" + SMILE + SMILE, SMILE},
        {"CP932 but for one character", "日本語のテキスト、あと一文字" + EURO + "だけ", EURO},
        {"several", SMILE + "a" + EURO + KANJI + EURO, SMILE + EURO + KANJI},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = platform::Utf8ToCp932(c.given);
        ASSERT_EQ(bytes, c.given); // kept as its UTF-8 bytes
        EXPECT_TRUE(platform::IsKeptAsUtf8(bytes));
        EXPECT_EQ(platform::TextToShow(bytes), c.given);
        EXPECT_EQ(platform::CharactersOutsideCp932(c.given), c.outside);
        std::string named;
        for (std::size_t i = 0; i < c.outside.size();) {
            const std::size_t length = (static_cast<unsigned char>(c.outside[i]) >= 0xF0) ? 4 : 3;
            named += "「" + c.outside.substr(i, length) + "」";
            i += length;
        }
        EXPECT_EQ(platform::Utf8SymbolNotice(bytes),
                  "このQRコードはUTF-8で作られています。CP932にない文字" + named + "を含むためです。");
    }
}

TEST(TextNotice, Cp932TextsAreShownConvertedAndNeedNoNotice) {
    const struct {
        const char* name;
        std::string bytes;
        std::string shown;
    } cases[] = {
        {"kanji", "\x93\xFA\x96\x7B\x8C\xEA", "日本語"},
        {"ASCII", "MOSAIKON", "MOSAIKON"},
        // CP932 bytes that happen to be UTF-8 of characters CP932 has (ﾎｱ = α)
        {"half-width katakana pairs", "\xCE\xB1\xCE\xB1", "ﾎｱﾎｱ"},
        {"not valid CP932", "\x82", "\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(platform::IsKeptAsUtf8(c.bytes));
        EXPECT_EQ(platform::TextToShow(c.bytes), c.shown);
        EXPECT_EQ(platform::Utf8SymbolNotice(c.bytes), "");
    }
}

TEST(TextNotice, AtMostFiveCharactersAreNamed) {
    const std::string many =
        "\xF0\x9F\x98\x80\xF0\x9F\x98\x81\xF0\x9F\x98\x82\xF0\x9F\x98\x83\xF0\x9F\x98\x84"
        "\xF0\x9F\x98\x85";
    const std::string notice = platform::Utf8SymbolNotice(many);
    EXPECT_NE(notice.find("「\xF0\x9F\x98\x84」など"), std::string::npos) << notice;
    EXPECT_EQ(notice.find("\xF0\x9F\x98\x85"), std::string::npos) << notice;
}

} // namespace

namespace {

// Where the text comes from the desktop, its origin settles what its bytes
// are, even when CP932 bytes happen to be UTF-8 of a character CP932 lacks.
TEST(TextNotice, TextFromUtf8KnowsWhatItsBytesAre) {
    const struct {
        const char* name;
        std::string utf8;
        std::string bytes;
        bool kept;
    } cases[] = {
        {"half-width katakana", "ﾃｽ", "\xC3\xBD", false}, // the bytes of ý
        {"kanji", "日本語", "\x93\xFA\x96\x7B\x8C\xEA", false},
        {"ASCII", "abc", "abc", false},
        {"a letter CP932 lacks", "\xC3\xBD", "\xC3\xBD", true}, // ý itself
        {"emoji", SMILE, SMILE, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::KeptText text = platform::TextFromUtf8(c.utf8);
        EXPECT_EQ(text.bytes, c.bytes);
        EXPECT_EQ(text.keptAsUtf8, c.kept);
        EXPECT_EQ(platform::TextToShow(text.bytes, text.keptAsUtf8), c.utf8);
        EXPECT_EQ(platform::Utf8SymbolNotice(text.bytes, text.keptAsUtf8).empty(), !c.kept);
    }
}

} // namespace
