// The oracles are checked against a third implementation, libqrencode:
// its symbols must read back through both readers and through the format
// and version readers, and its version choice must agree with our capacity
// table for every version, level and mode.
#include "tests/support/QrReaders.h"
#include "tests/support/QrReference.h"

#include <gtest/gtest.h>
#include <qrencode.h>

#include <memory>
#include <ostream>
#include <string>

namespace {

using namespace qroracle;

// Makes QR symbols with libqrencode and holds the qroracle functions to them and to fixed numbers.
// EncodeSegment builds a symbol, FromQrencode turns it into a ModuleMatrix, and the readers work
// on that matrix or on the image MatrixToImage draws from it. The capacity tests need no image:
// they compare codeword counts, character limits and the version libqrencode picks. A level is a
// plain int from 0 to 3 in the order L, M, Q, H; it indexes the table here directly, so callers
// must keep to that range.
QRecLevel ToQrencode(int level) {
    static constexpr QRecLevel LEVELS[4] = {QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q, QR_ECLEVEL_H};
    return LEVELS[level];
}

using QrPtr = std::unique_ptr<QRcode, void (*)(QRcode*)>;

// libqrencode stores one byte per module, row after row, and keeps flags about the module's role
// in the upper bits; the lowest bit alone says dark or light. In a symbol 21 wide, module (2, 1)
// is byte 1 * 21 + 2 = 23.
ModuleMatrix FromQrencode(const QRcode& code) {
    return MakeMatrix(code.width, [&](int x, int y) { return code.data[y * code.width + x] & 1; });
}

// One single-mode segment made with QRinput, automatic version.
QrPtr EncodeSegment(Mode mode, const std::string& data, int level) {
    // Indexed by the value of Mode, so the order must stay that of the enum.
    static constexpr QRencodeMode MODES[4] = {QR_MODE_NUM, QR_MODE_AN, QR_MODE_8, QR_MODE_KANJI};
    // Version 0 leaves the choice to libqrencode, which takes the smallest version that holds the
    // data. The capacity tests rest on this.
    std::unique_ptr<QRinput, void (*)(QRinput*)> input(QRinput_new2(0, ToQrencode(level)), QRinput_free);
    if (!input) return {nullptr, QRcode_free};
    // The size goes along in bytes, so NUL bytes in the data are encoded too. A nonzero result
    // means the input was refused, for example for characters the mode cannot hold, and the caller
    // gets an empty pointer.
    if (QRinput_append(input.get(), MODES[static_cast<int>(mode)], static_cast<int>(data.size()),
                       reinterpret_cast<const unsigned char*>(data.data())) != 0)
        return {nullptr, QRcode_free};
    // This is null as well when the data fits no version, which the boundary test expects just
    // past version 40. The symbol does not need the input any more, so the input may be freed on
    // return.
    return {QRcode_encodeInput(input.get()), QRcode_free};
}

// The count is in characters, not bytes: Kanji appends two bytes for each, so 10 characters give a
// string of 20 bytes, while the other modes append one.
std::string SegmentText(Mode mode, int characters) {
    std::string s;
    for (int i = 0; i < characters; ++i) {
        switch (mode) {
        case Mode::Numeric: s += static_cast<char>('0' + i % 10); break;
        case Mode::Alphanumeric: s += "AZ09 $%*+-./:"[i % 13]; break;
        case Mode::Byte: s += static_cast<char>('a' + i % 26); break;
        // One double-byte Shift JIS character from the range that Kanji mode can encode.
        case Mode::Kanji: s += "\x88\x9F"; break;
        }
    }
    return s;
}

// --- the standard's tables --------------------------------------------------

struct CapacityRow {
    // All codewords of the version, then the data codewords at each level. The rest is error
    // correction: version 1 at level L has 26 - 19 = 7 such codewords.
    int version, total, l, m, q, h;
};
void PrintTo(const CapacityRow& r, std::ostream* os) { *os << "version " << r.version; }

class CapacityTable : public ::testing::TestWithParam<CapacityRow> {};

TEST_P(CapacityTable, MatchesPublishedCounts) {
    const CapacityRow& r = GetParam();
    EXPECT_EQ(TotalCodewords(r.version), r.total);
    EXPECT_EQ(DataCodewords(r.version, LEVEL_L), r.l);
    EXPECT_EQ(DataCodewords(r.version, LEVEL_M), r.m);
    EXPECT_EQ(DataCodewords(r.version, LEVEL_Q), r.q);
    EXPECT_EQ(DataCodewords(r.version, LEVEL_H), r.h);
}

INSTANTIATE_TEST_SUITE_P(Versions, CapacityTable,
                         ::testing::Values(CapacityRow{1, 26, 19, 16, 13, 9},
                                           CapacityRow{2, 44, 34, 28, 22, 16},
                                           CapacityRow{7, 196, 156, 124, 88, 66},
                                           CapacityRow{10, 346, 274, 216, 154, 122},
                                           CapacityRow{27, 1828, 1468, 1128, 808, 628},
                                           CapacityRow{40, 3706, 2956, 2334, 1666, 1276}),
                         [](const ::testing::TestParamInfo<CapacityRow>& tested) {
                             return "Version" + std::to_string(tested.param.version);
                         });

// The limits follow from the data codewords. Version 1-L has 19, or 152 bits; the mode takes 4 and
// the numeric count 10, which leaves 138. 41 digits need 13 * 10 + 7 = 137 bits, and a 42nd would
// raise that to 140.
TEST(Capacity, PublishedCharacterLimits) {
    // Version 1-L and 40-L limits of the standard's capacity table.
    EXPECT_EQ(MaxCharacters(Mode::Numeric, 1, LEVEL_L), 41);
    EXPECT_EQ(MaxCharacters(Mode::Alphanumeric, 1, LEVEL_L), 25);
    EXPECT_EQ(MaxCharacters(Mode::Byte, 1, LEVEL_L), 17);
    EXPECT_EQ(MaxCharacters(Mode::Kanji, 1, LEVEL_L), 10);
    EXPECT_EQ(MaxCharacters(Mode::Numeric, 40, LEVEL_L), 7089);
    EXPECT_EQ(MaxCharacters(Mode::Alphanumeric, 40, LEVEL_L), 4296);
    EXPECT_EQ(MaxCharacters(Mode::Byte, 40, LEVEL_L), 2953);
    EXPECT_EQ(MaxCharacters(Mode::Kanji, 40, LEVEL_L), 1817);
    EXPECT_EQ(MaxCharacters(Mode::Byte, 40, LEVEL_H), 1273);
}

TEST(Capacity, BlocksAreConsistent) {
    // Every block keeps some data codewords, at most 30 error-correction
    // codewords, and capacity falls with the level and grows with the version.
    for (int v = 1; v <= 40; ++v)
        for (int level = 0; level < 4; ++level) {
            SCOPED_TRACE("version " + std::to_string(v) + ", level " + std::to_string(level));
            const int blocks = BlockCount(v, level);
            ASSERT_GT(blocks, 0);
            EXPECT_LE(EccCodewordsPerBlock(v, level), 30);
            // The division rounds down to the length of the shortest block, so the strict
            // comparison leaves even that block at least one data codeword.
            EXPECT_GT(TotalCodewords(v) / blocks, EccCodewordsPerBlock(v, level)) << "version " << v;
            EXPECT_GT(DataCodewords(v, level), 0);
            if (level > 0) {
                EXPECT_LT(DataCodewords(v, level), DataCodewords(v, level - 1));
            }
            if (v > 1) {
                EXPECT_GT(DataCodewords(v, level), DataCodewords(v - 1, level));
            }
        }
}

TEST(FormatWords, KnownCodes) {
    EXPECT_EQ(FormatWord(LEVEL_L, 0), 0x77C4);
    EXPECT_EQ(FormatWord(LEVEL_L, 7), 0b110100101110110);
    EXPECT_EQ(FormatWord(LEVEL_M, 5), 0b100000011001110); // the standard's worked example
    // The upper six of the 18 bits are the version itself: 0x07C94 >> 12 is 7 and 0x28C69 >> 12 is
    // 40. The lower twelve are its check bits.
    EXPECT_EQ(VersionWord(7), 0x07C94u);
    EXPECT_EQ(VersionWord(40), 0x28C69u);
}

TEST(FormatWords, DecodeOnlyExactCodeWords) {
    for (int level = 0; level < 4; ++level)
        for (int mask = 0; mask < 8; ++mask) {
            SCOPED_TRACE("level " + std::to_string(level) + ", mask " + std::to_string(mask));
            const uint16_t word = FormatWord(level, mask);
            ASSERT_EQ(DecodeFormatWord(word), (FormatInfo{level, mask}));
            // Valid format words differ from each other in at least 7 bits, so a word with one
            // flipped bit is never another valid one. The decoder must give nothing for it instead
            // of correcting it, or damage in a symbol under test would go unnoticed.
            for (int bit = 0; bit < 15; ++bit)
                EXPECT_FALSE(DecodeFormatWord(static_cast<uint16_t>(word ^ (1u << bit))).has_value());
        }
}

// --- capacity against libqrencode's version choice --------------------------

class CapacityAgainstQrencode : public ::testing::TestWithParam<Mode> {};

// Tries both sides of each version's limit: the longest text that fits must get version v, and one
// character more the next. In Byte mode at level L, 17 characters give version 1 and 18 give
// version 2. A table entry that is too high or too low by one fails here.
TEST_P(CapacityAgainstQrencode, BoundaryLengthsPickTheSameVersion) {
    const Mode mode = GetParam();
    for (int level = 0; level < 4; ++level)
        for (int v = 1; v <= 40; ++v) {
            const int most = MaxCharacters(mode, v, level);
            ASSERT_EQ(SmallestVersion(mode, most, level), v) << "level " << level;
            QrPtr fits = EncodeSegment(mode, SegmentText(mode, most), level);
            ASSERT_TRUE(fits) << "version " << v << " level " << level;
            EXPECT_EQ(fits->version, v) << "level " << level << " characters " << most;
            QrPtr over = EncodeSegment(mode, SegmentText(mode, most + 1), level);
            // No version follows 40, so one character too many must yield no symbol at all.
            if (v == 40) {
                EXPECT_FALSE(over) << "level " << level;
            } else {
                ASSERT_TRUE(over) << "version " << v << " level " << level;
                EXPECT_EQ(over->version, v + 1) << "level " << level << " characters " << most + 1;
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Modes, CapacityAgainstQrencode,
                         ::testing::Values(Mode::Numeric, Mode::Alphanumeric, Mode::Byte, Mode::Kanji),
                         [](const ::testing::TestParamInfo<Mode>& tested) {
                             return std::string(ModeName(tested.param));
                         });

// --- readers against libqrencode symbols ------------------------------------

struct ReaderCase {
    // Serves as the test's name suffix as well as its printed form, so it must be unique and made
    // of letters, digits or underscores.
    const char* name;
    std::string text;
    Mode mode;
    int level;
    // Pixels per module side in the image given to the decoders.
    int scale;
};
void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

class ReadersOnQrencode : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ReadersOnQrencode, ReturnExactBytesLevelAndFormat) {
    const ReaderCase& c = GetParam();
    QrPtr code = EncodeSegment(c.mode, c.text, c.level);
    ASSERT_TRUE(code);
    const ModuleMatrix matrix = FromQrencode(*code);

    const auto format = ReadFormatInfo(matrix);
    ASSERT_TRUE(format);
    EXPECT_EQ(format->level, c.level);
    // libqrencode chooses the mask itself, so the test can ask just for one of the eight valid
    // numbers.
    EXPECT_GE(format->mask, 0);
    EXPECT_LE(format->mask, 7);
    EXPECT_TRUE(HasDarkModule(matrix));
    // Symbols carry version information from version 7 on; for smaller ones the reader must report
    // none rather than take data modules for it.
    if (code->version >= 7)
        EXPECT_EQ(ReadVersionInfo(matrix), code->version);
    else
        EXPECT_FALSE(ReadVersionInfo(matrix).has_value());

    // The 4 is the light margin in modules on each side. A version 1 symbol at scale 4 becomes (21
    // + 2 * 4) * 4 = 116 pixels wide.
    const GrayImage image = MatrixToImage(matrix, c.scale, 4);
    const auto zx = DecodeWithZxing(image);
    ASSERT_TRUE(zx) << "zxing-cpp, version " << code->version;
    EXPECT_EQ(zx->bytes, c.text);
    EXPECT_EQ(zx->ecLevel, LevelLetter(c.level));
    const auto zb = DecodeWithZbar(image);
    ASSERT_TRUE(zb) << "zbar, version " << code->version;
    EXPECT_EQ(zb->bytes, c.text);
}

std::string Repeat(const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
}

// BinaryWithNul passes its length of 7, since the string would otherwise end at the first NUL,
// after one byte. Version40 holds 7080 of the 7089 digits possible at level L, and Version40High
// fills level H to its limit of 1273 bytes.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReadersOnQrencode,
    ::testing::Values(
        ReaderCase{"Numeric", "01234567", Mode::Numeric, LEVEL_M, 4},
        ReaderCase{"Alphanumeric", "HELLO WORLD", Mode::Alphanumeric, LEVEL_Q, 4},
        ReaderCase{"Url", "http://www.example.co.jp/", Mode::Byte, LEVEL_L, 4},
        ReaderCase{"Kanji", "\x8a\xbf\x8e\x9a\x82\xa0\xe0\x40\xea\xa4", Mode::Kanji, LEVEL_H, 4},
        ReaderCase{"BinaryWithNul", std::string("a\0b\xff\x01\x80\0", 7), Mode::Byte, LEVEL_L, 4},
        ReaderCase{"Version7", Repeat("abcdefgh", 14), Mode::Byte, LEVEL_L, 3},
        ReaderCase{"LargeKanji", Repeat("\x93\xfa\x96\x7b", 200), Mode::Kanji, LEVEL_M, 2},
        ReaderCase{"Version40", Repeat("0123456789", 708), Mode::Numeric, LEVEL_L, 2},
        ReaderCase{"Version40High", Repeat("q", 1273), Mode::Byte, LEVEL_H, 2}),
    [](const ::testing::TestParamInfo<ReaderCase>& tested) { return std::string(tested.param.name); });

TEST(Readers, BlankImageGivesNothing) {
    const GrayImage blank(200, 200, 255);
    EXPECT_FALSE(DecodeWithZxing(blank).has_value());
    EXPECT_FALSE(DecodeWithZbar(blank).has_value());
    EXPECT_FALSE(DecodeWithZxing(GrayImage{}).has_value());
}

TEST(Readers, DamagedFormatCopyIsRejected) {
    QrPtr code = EncodeSegment(Mode::Byte, "format", LEVEL_Q);
    ASSERT_TRUE(code);
    ModuleMatrix matrix = FromQrencode(*code);
    ASSERT_TRUE(ReadFormatInfo(matrix));
    matrix.set(matrix.size - 1, 8, !matrix.at(matrix.size - 1, 8)); // bit 0 of the second copy
    // The flipped module belongs to the second copy alone. The first copy still decodes, as the
    // next check shows, so the refusal must come from reading both copies.
    EXPECT_FALSE(ReadFormatInfo(matrix).has_value());
    EXPECT_TRUE(DecodeFormatWord(ReadFormatBits(matrix)[0]).has_value());
}

TEST(Readers, ImageGeometry) {
    ModuleMatrix m(21);
    m.set(0, 0, 1);
    m.set(20, 3, 1);
    const GrayImage image = MatrixToImage(m, 3, 4);
    // 21 modules and a margin of 4 on both sides make 29, at 3 pixels each.
    EXPECT_EQ(image.width, 29 * 3);
    EXPECT_EQ(image.height, 29 * 3);
    // Module (0, 0) starts after the margin at 4 * 3 = 12 and covers pixels 12 to 14, so 11 and 15
    // are already light.
    EXPECT_EQ(image.at(12, 12), 0);
    EXPECT_EQ(image.at(14, 14), 0);
    EXPECT_EQ(image.at(15, 12), 255);
    EXPECT_EQ(image.at(11, 12), 255);
    // Module (20, 3) with the margin added to both coordinates; x and y differ, so swapped axes
    // would show up here.
    EXPECT_EQ(image.at((24) * 3, (7) * 3 + 1), 0);
    EXPECT_EQ(image.at(0, 0), 255);
}

} // namespace
