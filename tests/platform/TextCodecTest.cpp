#include "platform/TextCodec.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace platform;

namespace {

const std::string REPLACEMENT = "\xEF\xBF\xBD";

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
        hex += ' ';
    }
    return hex;
}

// A case's name: its bytes in hex, as a test name may hold no other characters.
std::string BytesName(const std::string& bytes) {
    if (bytes.empty()) return "Empty";
    std::string name = "x" + Hex(bytes);
    std::erase(name, ' ');
    return name;
}

// Characters with their bytes in Microsoft's CP932 table, both ways.
struct RoundTrip {
    const char* utf8;
    const char* cp932;
};
void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.utf8 << " = CP932 " << Hex(c.cp932); }

class Cp932RoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(Cp932RoundTrip, ConvertsBothWays) {
    const std::string utf8 = GetParam().utf8;
    const std::string cp932 = GetParam().cp932;
    EXPECT_EQ(Hex(Utf8ToCp932(utf8)), Hex(cp932));
    EXPECT_EQ(Cp932ToUtf8(cp932), utf8);
    EXPECT_TRUE(FitsCp932(utf8));
}

INSTANTIATE_TEST_SUITE_P(
    Table, Cp932RoundTrip,
    testing::Values(RoundTrip{"こんにちは世界", "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD\x90\xA2\x8A\x45"},
                    RoundTrip{"①", "\x87\x40"}, // NEC special row
                    RoundTrip{"髙", "\xFB\xFC"}, // IBM extension
                    RoundTrip{"ⅰ", "\xFA\x40"}, // IBM extension
                    RoundTrip{"ｺｰﾄﾞ", "\xBA\xB0\xC4\xDE"}, // half-width kana
                    RoundTrip{"～", "\x81\x60"}, // U+FF5E
                    RoundTrip{"∥", "\x81\x61"}, // U+2225
                    RoundTrip{"－", "\x81\x7C"}, // U+FF0D
                    RoundTrip{"￢", "\x81\xCA"}, // U+FFE2
                    RoundTrip{"\xEE\x80\x80", "\xF0\x40"}, // user-defined area
                    RoundTrip{"ソ表能", "\x83\x5C\x95\x5C\x94\x5C"}, // trail byte 0x5C
                    RoundTrip{"URL: http://a.jp/~x\\y", "URL: http://a.jp/~x\\y"},
                    RoundTrip{"価格100円", "\x89\xBF\x8A\x69"
                                           "100\x89\x7E"}),
    [](const testing::TestParamInfo<RoundTrip>& tested) { return BytesName(tested.param.cp932); });

// The JIS forms of characters that CP932 holds under another code point are
// converted, not kept as UTF-8: the character is the same in CP932.
struct OneWay {
    const char* utf8;
    const char* cp932;
    const char* readBack;
};
void PrintTo(const OneWay& c, std::ostream* os) {
    *os << c.utf8 << " to CP932 " << Hex(c.cp932) << "and back as " << c.readBack;
}

class Cp932OneWay : public testing::TestWithParam<OneWay> {};

TEST_P(Cp932OneWay, MapsToTheCp932Character) {
    EXPECT_EQ(Hex(Utf8ToCp932(GetParam().utf8)), Hex(GetParam().cp932));
    EXPECT_EQ(Cp932ToUtf8(GetParam().cp932), GetParam().readBack);
}

INSTANTIATE_TEST_SUITE_P(Table, Cp932OneWay,
                         testing::Values(OneWay{"〜", "\x81\x60", "～"}, // wave dash
                                         OneWay{"−", "\x81\x7C", "－"}, // minus sign
                                         OneWay{"‖", "\x81\x61", "∥"}, // double vertical line
                                         OneWay{"—", "\x81\x5C", "―"}, // em dash
                                         OneWay{"¢", "\x81\x91", "￠"}),
                         [](const testing::TestParamInfo<OneWay>& tested) {
                             return BytesName(tested.param.utf8);
                         });

// Texts that must reach the encoder as they came.
class Utf8Kept : public testing::TestWithParam<std::string> {};

TEST_P(Utf8Kept, IsReturnedUnchanged) {
    EXPECT_EQ(Hex(Utf8ToCp932(GetParam())), Hex(GetParam()));
    EXPECT_FALSE(FitsCp932(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(NotInCp932, Utf8Kept,
                         testing::Values("😀", "€", "©", "café", "¥", "‾", "価格€5", "日本\xF3\xA0\x80\x81語",
                                         "\xEF\xBB\xBF"
                                         "BOM",
                                         "\xEF\xBF\xBD"),
                         [](const testing::TestParamInfo<std::string>& tested) {
                             return BytesName(tested.param);
                         });
INSTANTIATE_TEST_SUITE_P(InvalidUtf8, Utf8Kept,
                         testing::Values("\xFF", "a\xC0\xAF", "\xED\xA0\x80", "\xE3\x81", "\xF4\x90\x80\x80",
                                         "\x82\xA0\x82\xA2", // CP932 already
                                         "ok\x80"),
                         [](const testing::TestParamInfo<std::string>& tested) {
                             return BytesName(tested.param);
                         });

TEST(TextCodec, AsciiPassesStraightThrough) {
    std::string ascii;
    for (int c = 0; c < 0x80; ++c) ascii += static_cast<char>(c);
    EXPECT_EQ(Utf8ToCp932(ascii), ascii);
    EXPECT_EQ(Cp932ToUtf8(ascii), ascii);
    EXPECT_TRUE(FitsCp932(ascii));
    EXPECT_EQ(Utf8ToCp932(""), "");
    EXPECT_EQ(Cp932ToUtf8(""), "");
}

struct BadCp932 {
    std::string cp932;
    std::string utf8;
};
void PrintTo(const BadCp932& c, std::ostream* os) { *os << "CP932 " << Hex(c.cp932); }

class Cp932Invalid : public testing::TestWithParam<BadCp932> {};

TEST_P(Cp932Invalid, BecomesReplacementAndGoesOn) {
    EXPECT_EQ(Cp932ToUtf8(GetParam().cp932), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(Table, Cp932Invalid,
                         testing::Values(BadCp932{"\x80", REPLACEMENT},
                                         BadCp932{"\xA0"
                                                  "A",
                                                  REPLACEMENT + "A"},
                                         BadCp932{"\xFD\xFE\xFF", REPLACEMENT + REPLACEMENT + REPLACEMENT},
                                         BadCp932{"A\x81", "A" + REPLACEMENT}, // lead byte at the end
                                         BadCp932{"\x81 B", REPLACEMENT + " B"}, // lead byte, no trail
                                         BadCp932{"\x85\x40X", REPLACEMENT + "X"}, // unassigned pair
                                         // 7F ends no character: the lead byte alone is bad
                                         BadCp932{"\x81\x7F", REPLACEMENT + "\x7F"},
                                         BadCp932{"\x82\xA0\xFF\x82\xA2", "あ" + REPLACEMENT + "い"}),
                         [](const testing::TestParamInfo<BadCp932>& tested) {
                             return BytesName(tested.param.cp932);
                         });

// Every character of CP932 survives the trip to UTF-8 and back: none is lost
// or turned into another one.
TEST(TextCodec, EveryCp932CharacterSurvivesUtf8) {
    int characters = 0;
    const auto check = [&](const std::string& cp932) {
        const std::string utf8 = Cp932ToUtf8(cp932);
        if (utf8.find(REPLACEMENT) != std::string::npos) return;
        ++characters;
        const std::string back = Utf8ToCp932(utf8);
        ASSERT_NE(back, utf8) << Hex(cp932) << "kept as UTF-8";
        ASSERT_EQ(Cp932ToUtf8(back), utf8) << Hex(cp932);
        ASSERT_TRUE(FitsCp932(utf8)) << Hex(cp932);
    };
    for (int single = 0xA1; single <= 0xDF; ++single) check(std::string(1, static_cast<char>(single)));
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead >= 0xA0 && lead <= 0xDF) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail != 0x7F) check({static_cast<char>(lead), static_cast<char>(trail)});
        }
    }
    // JIS X 0208 alone has 6879 characters; with kana, NEC, IBM and the
    // user-defined area there are far more. Fewer means a broken codec.
    EXPECT_GT(characters, 9000);
}

struct Utf8Case {
    std::string bytes;
    bool valid;
};
void PrintTo(const Utf8Case& c, std::ostream* os) {
    *os << (c.valid ? "valid " : "invalid ") << Hex(c.bytes);
}

class Utf8Validity : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Validity, IsRecognised) {
    EXPECT_EQ(IsValidUtf8(GetParam().bytes), GetParam().valid) << Hex(GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Table, Utf8Validity,
                         testing::Values(Utf8Case{"", true}, Utf8Case{"plain", true}, Utf8Case{"日本😀", true},
                                         Utf8Case{std::string("a\0b", 3), true},
                                         Utf8Case{"\xF4\x8F\xBF\xBF", true}, // U+10FFFF
                                         Utf8Case{"\xF4\x90\x80\x80", false}, // above U+10FFFF
                                         Utf8Case{"\xC0\x80", false}, // overlong
                                         Utf8Case{"\xE0\x80\xAF", false}, // overlong
                                         Utf8Case{"\xED\xBF\xBF", false}, // surrogate
                                         Utf8Case{"\x80", false}, // lone continuation
                                         Utf8Case{"\xE6\x97", false}, // truncated
                                         Utf8Case{"\xE6\x97\x41", false}), // bad continuation
                         [](const testing::TestParamInfo<Utf8Case>& tested) {
                             return BytesName(tested.param.bytes);
                         });

// A whole input is UTF-8 when a byte-order mark says so, or when it is
// well-formed UTF-8 with a sequence of three bytes; half-width katakana pairs
// of CP932 can be well-formed two-byte UTF-8 and stay CP932.
TEST(LooksLikeUtf8Text, NeedsAMarkOrAThreeByteSequence) {
    const struct {
        const char* bytes;
        bool utf8;
    } cases[] = {
        {"\xEF\xBB\xBF", true},
        {"\xEF\xBB\xBF"
         "ABC",
         true},
        {"\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88", true}, // テスト
        {"caf\xC3\xA9 \xE2\x82\xAC", true},
        {"\xF0\x9F\x98\x80", true},
        {"\xCE\xB1", false}, // ﾎｱ in CP932
        {"caf\xC3\xA9", false},
        {"ABC", false},
        {"\x83\x65\x83\x58\x83\x67", false}, // テスト in CP932
        {"\xE3\x83", false}, // cut short
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::LooksLikeUtf8Text(c.bytes), c.utf8) << Hex(c.bytes);
        // The batch feeds its file in chunks: cut anywhere, the answer stays.
        const std::string_view bytes(c.bytes);
        for (std::size_t piece : {1, 2, 3}) {
            platform::Utf8InputSurvey survey;
            for (std::size_t at = 0; at < bytes.size(); at += piece) survey.Feed(bytes.substr(at, piece));
            EXPECT_EQ(survey.IsUtf8(), c.utf8) << Hex(c.bytes) << " in pieces of " << piece;
        }
    }
}

} // namespace
