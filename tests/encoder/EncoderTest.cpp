// The encoder's steps against the worked examples and rules they must follow.
// Whole symbols are checked by the independent readers in RoundtripTest.cpp.
#include "encoder/QRTables.h"
#include "encoder/QRcodeEncoder.h"
#include "tests/encoder/EncoderSteps.h"
#include "tests/encoder/SegmentReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace qrtables;
using namespace segment_reader;

namespace {

// Pins the QR encoder one step at a time: the version table, error correction, bit stream, module
// placement and mask choice are each compared with fixed values or with a rule computed in the
// test. Small helpers build a CQRcodeEncoderSteps, encode a text and read format bits back from
// the finished matrix. Some tests run a whole Encode and look at the state it leaves; others fill
// m_level, m_version, m_size, m_data or m_modules by hand and call a single step, so they must set
// what that step reads first. The order follows the encoder's own: segments become codewords,
// codewords are interleaved, function patterns are placed before the data, and masks are scored
// last.
std::unique_ptr<CQRcodeEncoderSteps> NewEncoder() { return std::make_unique<CQRcodeEncoderSteps>(); }

// Codewords as a failure shows them: two hex digits each, eight to a group.
std::string Hex(const uint8_t* bytes, size_t count) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        // No separator goes before the first byte; before bytes 8, 16 and so on the remainder is
        // zero and the group bar replaces the space.
        if (i) out += i % 8 ? " " : " | ";
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}
std::string Hex(const std::vector<uint8_t>& bytes) { return Hex(bytes.data(), bytes.size()); }

// The defaults ask for the smallest version that fits (version 0) and an automatic mask (-1). The
// length is passed explicitly, so zero bytes inside the text are kept; an empty string passes
// length 0, which Encode takes as "up to the first zero byte".
int EncodeText(CQRcodeEncoder& e, int level, const std::string& text, int version = 0, int allowLarger = 1,
               int mask = -1) {
    return e.Encode(level, version, allowLarger, mask, text.data(), static_cast<int>(text.size()));
}

// Collects the 15 format bits around the top-left finder, bit 0 first. They run down column 8 and
// then left along row 8, stepping over row 6 and column 6 because the timing patterns lie there:
// after y = 5 comes y = 7, and after x = 7 comes x = 5 for bit 9, down to x = 0 for bit 14.
int FormatBitsFirstCopy(const CQRcodeEncoder& e) {
    int code = 0;
    auto bit = [&](int x, int y, int k) { code |= e.Module(x, y) << k; };
    for (int k = 0; k <= 5; ++k) bit(8, k, k);
    bit(8, 7, 6);
    bit(8, 8, 7);
    bit(7, 8, 8);
    for (int k = 9; k <= 14; ++k) bit(14 - k, 8, k);
    return code;
}

// The same 15 bits from the other two corners: bits 0 to 7 run left along row 8 from the right
// edge, bits 8 to 14 run down column 8 to the bottom edge. At size 21 the second part covers y =
// 14 to 20; the module just above it, y = 13, is the dark module and no part of the code.
int FormatBitsSecondCopy(const CQRcodeEncoder& e) {
    const int s = e.m_size;
    int code = 0;
    for (int k = 0; k <= 7; ++k) code |= e.Module(s - 1 - k, 8) << k;
    for (int k = 8; k <= 14; ++k) code |= e.Module(8, s - 15 + k) << k;
    return code;
}

} // namespace

TEST(VersionTable, TellingRowsAndBlockStructure) {
    const VersionRecord v7(7);
    EXPECT_EQ(v7.TotalCodewords(), 196);
    EXPECT_EQ(v7.AlignmentCount(), 2);
    // The coordinate 6, shared by every version that has alignment patterns, is not counted or
    // returned by the table: version 7 uses 6, 22 and 38 but reports two coordinates.
    EXPECT_EQ(v7.AlignmentCoordinate(0), 22);
    EXPECT_EQ(v7.AlignmentCoordinate(1), 38);
    // Q: 2 x (32, 14) + 4 x (33, 15)
    const BlockGroup q1 = v7.FirstGroup(CQRcodeEncoder::LEVEL_Q);
    const BlockGroup q2 = v7.SecondGroup(CQRcodeEncoder::LEVEL_Q);
    EXPECT_EQ(q1.blocks, 2);
    EXPECT_EQ(q1.codewords, 32);
    EXPECT_EQ(q1.dataCodewords, 14);
    EXPECT_EQ(q2.blocks, 4);
    EXPECT_EQ(q2.codewords, 33);
    EXPECT_EQ(q2.dataCodewords, 15);
    // Data codewords by level index 0 to 3, in the order L, M, Q, H.
    const int data40[4] = {2956, 2334, 1666, 1276};
    for (int l = 0; l < 4; ++l) EXPECT_EQ(VersionRecord(40).DataCodewords(l), data40[l]);
    const int data1[4] = {19, 16, 13, 9};
    for (int l = 0; l < 4; ++l) EXPECT_EQ(VersionRecord(1).DataCodewords(l), data1[l]);

    for (int v = 1; v <= 40; ++v) {
        SCOPED_TRACE("version " + std::to_string(v));
        const VersionRecord r(v);
        ASSERT_EQ(r.Version(), v);
        // data and error-correction codewords of the symbol's modules
        const int s = 4 * v + 17;
        // Alignment coordinates per axis, this time including the 6: none in version 1, two from
        // version 2, and one more at every seventh version, so 3 for version 7 and 7 for version
        // 40.
        const int align = v == 1 ? 0 : (v / 7 + 2);
        // All modules less three finders with their separators (8 x 8 each), two copies of 15
        // format bits, the dark module and two timing lines of s - 16. Version 1: 441 - 192 - 30 -
        // 1 - 10 = 208.
        int modules = s * s - 3 * 64 - 2 * 15 - 1 - 2 * (s - 16);
        // The grid of align x align centres loses the three that would fall on finders. Each of
        // the align - 2 patterns on either timing line shares 5 modules with it, which were
        // already subtracted. Version 7: 25 x 6 - 10 x 1 = 140.
        if (align) modules -= 25 * (align * align - 3) - 10 * (align - 2); // less their overlap with timing
        // From version 7 on, two blocks of 6 x 3 modules hold the version information.
        if (v >= 7) modules -= 36;
        // The division drops remainder modules that fill no codeword: version 2 has 359, which is
        // 44 codewords and 7 left over.
        EXPECT_EQ(r.TotalCodewords(), modules / 8) << "version " << v;
        EXPECT_EQ(r.AlignmentCount(), align ? align - 1 : 0);
        for (int l = 0; l < 4; ++l) {
            SCOPED_TRACE("level " + std::to_string(l));
            const BlockGroup g1 = r.FirstGroup(l);
            const BlockGroup g2 = r.SecondGroup(l);
            EXPECT_EQ(g1.blocks * g1.codewords + g2.blocks * g2.codewords, r.TotalCodewords())
                << v << "/" << l;
            EXPECT_EQ(g1.blocks * g1.dataCodewords + g2.blocks * g2.dataCodewords, r.DataCodewords(l))
                << v << "/" << l;
            // A level with blocks of one length has an empty second group. Otherwise the longer
            // blocks gain one data codeword and no error correction, so both groups share one
            // generator.
            if (g2.blocks) {
                EXPECT_EQ(g2.codewords, g1.codewords + 1);
                EXPECT_EQ(g2.dataCodewords, g1.dataCodewords + 1);
            }
            EXPECT_LE(g1.EccPerBlock(), 30);
        }
    }
}

// The table stores exponents of a for the coefficients below the leading 1. A generator for n
// codewords must vanish at a^0 to a^(n-1), which checks each tested row without a second copy of
// the table.
TEST(ErrorCorrection, GeneratorPolynomialsHaveTheirRoots) {
    // The standard's generator for 7 codewords.
    const uint8_t g7[7] = {87, 229, 146, 149, 238, 102, 21};
    for (int j = 0; j < 7; ++j) EXPECT_EQ(GeneratorExponents[7][j], g7[j]);
    // Multiplication in GF(256) by adding logarithms. Zero has no logarithm and is handled apart;
    // the nonzero elements form a cycle of 255, hence the modulus.
    auto mul = [](int a, int b) { return a && b ? GfExp[(GfLog[a] + GfLog[b]) % 255] : 0; };
    for (int n : {7, 10, 13, 15, 16, 17, 18, 20, 22, 24, 26, 28, 30, 32, 46, 68}) {
        for (int root = 0; root < n; ++root) {
            int value = 1; // Horner with the leading coefficient 1
            // Addition in this field is XOR, so each Horner step multiplies by the root and XORs
            // the next coefficient.
            for (int j = 0; j < n; ++j) value = mul(value, GfExp[root]) ^ GfExp[GeneratorExponents[n][j]];
            EXPECT_EQ(value, 0) << "n=" << n << " root a^" << root;
        }
    }
}

TEST(ErrorCorrection, WorkedExample01234567AtLevelM) {
    auto e = NewEncoder();
    ASSERT_EQ(EncodeText(*e, CQRcodeEncoder::LEVEL_M, "01234567"), 1);
    EXPECT_EQ(e->m_version, 1);
    EXPECT_EQ(e->m_mask, 3);
    // The mode (4 bits), the count (10) and the digit groups 012, 345 and 67 (10 + 10 + 7) make 41
    // bits; the terminator and zero fill complete 6 bytes. Ten pad bytes alternating EC and 11
    // reach the 16 data codewords of 1-M, and the last ten values are the error correction.
    const std::vector<uint8_t> expected = {0x10, 0x20, 0x0C, 0x56, 0x61, 0x80, 0xEC, 0x11, 0xEC,
                                           0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xA5, 0x24,
                                           0xD4, 0xC1, 0xED, 0x36, 0xC7, 0x87, 0x2C, 0x55};
    ASSERT_EQ(e->m_totalCodewords, 26);
    // Compared as text, so a mismatch prints both complete codeword sequences.
    EXPECT_EQ(Hex(e->m_codewords, 26), Hex(expected));
}

TEST(ErrorCorrection, RemainderOfEveryBlockShape) {
    // A codeword block followed by its error correction is a multiple of the
    // generator: it evaluates to zero at every root. Covers blocks with more
    // error correction than data, zero leading coefficients and all-zero data.
    std::mt19937 rng(7);
    auto mul = [](int a, int b) { return a && b ? GfExp[(GfLog[a] + GfLog[b]) % 255] : 0; };
    const int shapes[][2] = {{19, 7}, {9, 17}, {13, 13}, {15, 18}, {119, 30}, {16, 28}, {2, 30}};
    for (auto [data, ecc] : shapes)
        for (int trial = 0; trial < 20; ++trial) {
            uint8_t work[CQRcodeEncoder::WORK_SIZE] = {};
            std::vector<uint8_t> block(data);
            // Trial 0 is all zeros, trial 1 mixes zeros and ones so that leading zeros are common,
            // and the others are random bytes. The fixed seed makes a failing trial repeatable.
            for (auto& b : block) b = trial == 0 ? 0 : trial == 1 ? (rng() % 2 ? 0 : 1) : rng() & 0xFF;
            std::copy(block.begin(), block.end(), work);
            // ComputeEcc works in place: it takes the data at the start of work and leaves the
            // remainder in the first ecc bytes. The data therefore has to be kept in block for the
            // check.
            CQRcodeEncoderSteps::ComputeEcc(work, data, ecc);
            block.insert(block.end(), work, work + ecc);
            if (trial == 0) {
                EXPECT_TRUE(std::all_of(work, work + ecc, [](uint8_t b) { return b == 0; }));
            }
            for (int root = 0; root < ecc; ++root) {
                int value = 0;
                // The first codeword has the highest power, so the block is evaluated from front
                // to back, data first and remainder last.
                for (uint8_t c : block) value = mul(value, GfExp[root]) ^ c;
                ASSERT_EQ(value, 0) << data << "+" << ecc << " trial " << trial;
            }
        }
}

TEST(ErrorCorrection, InterleavingOfVersion5Q) {
    auto e = NewEncoder();
    // Encode is bypassed: level and version select the block structure, and the 62 data codewords
    // are numbered from 1 so that each value tells which block it came from.
    e->m_level = CQRcodeEncoder::LEVEL_Q;
    e->m_version = 5;
    for (int i = 0; i < 62; ++i) e->m_data[i] = static_cast<uint8_t>(i + 1);
    e->InterleaveCodewords();
    ASSERT_EQ(e->m_totalCodewords, 134);
    // blocks of 15, 15, 16, 16 data codewords starting at 1, 16, 31, 47
    const int start[4] = {1, 16, 31, 47};
    // Codewords are taken in turn, one from each block: index 6 is i = 1, j = 2 and must hold 31 +
    // 1 = 32.
    for (int i = 0; i < 15; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(e->m_codewords[4 * i + j], start[j] + i) << "block " << j << ", data codeword " << i;
    // The two short blocks have run out after 15 rounds, so the sixteenth round consists of the
    // long blocks alone.
    EXPECT_EQ(e->m_codewords[60], 31 + 15);
    EXPECT_EQ(e->m_codewords[61], 47 + 15);
    for (int j = 0; j < 4; ++j) {
        uint8_t work[CQRcodeEncoder::WORK_SIZE] = {};
        const int count = j < 2 ? 15 : 16;
        for (int i = 0; i < count; ++i) work[i] = static_cast<uint8_t>(start[j] + i);
        CQRcodeEncoderSteps::ComputeEcc(work, count, 18);
        // Error correction starts after all 62 data codewords and is as long in every block, so it
        // interleaves without gaps; the last one, i = 17 and j = 3, lands at index 133.
        for (int i = 0; i < 18; ++i)
            EXPECT_EQ(e->m_codewords[62 + 4 * i + j], work[i])
                << "block " << j << ", error correction codeword " << i;
    }
}

struct SegmentCase {
    std::string text;
    // Counts are in units of the mode: digits, characters or bytes, and byte pairs for K, so four
    // bytes of kanji are {K, 2}.
    std::vector<Segment> segments;
    int bits; // 0: not checked
};

TEST(BitStream, SegmentationExamples) {
    // Expected bit counts are mode, count field and payload: "A" takes 4 + 9 + 6 = 19, ten digits
    // take 4 + 10 + 34 = 48, and two kanji take 4 + 8 + 26 = 38.
    const SegmentCase cases[] = {
        {"A", {{A, 1}}, 19},
        {"0123456789", {{N, 10}}, 48},
        {"ABC123", {{A, 6}}, 0},
        {"abc12345678xyz", {{B, 3}, {N, 8}, {B, 3}}, 0},
        {"abc12345xyz", {{B, 11}}, 0},
        {"12a", {{B, 3}}, 0},
        {"123456ABC", {{A, 9}}, 0},
        {"1234567A", {{N, 7}, {A, 1}}, 0},
        {"A1234567890123B", {{A, 1}, {N, 13}, {A, 1}}, 0},
        {"ABCDEFGHIJKabc", {{A, 11}, {B, 3}}, 0},
        {"abcABCDEFGHIJ", {{B, 13}}, 0},
        {"a\x82\xA0", {{B, 1}, {K, 1}}, 0},
        {"\x8A\xBF\x8E\x9A", {{K, 2}}, 38},
        // kanji-range pairs whose second byte is below 0x40 stay bytes
        {"\x88\x30", {{B, 2}}, 0},
        {"\x93\x20\x8A\xBF", {{B, 2}, {K, 1}}, 0},
        {"\xE0\x3F", {{B, 2}}, 0},
        // the first byte of a kanji pair at the very end has no partner
        {"\x8A\xBF\x8A", {{K, 1}, {B, 1}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        auto e = NewEncoder();
        e->m_level = 0;
        ASSERT_EQ(e->EncodeBitStream(reinterpret_cast<const uint8_t*>(c.text.data()),
                                     static_cast<int>(c.text.size()), 0),
                  1);
        // The reader must be given the group that was encoded, because the width of the count
        // fields depends on it.
        EXPECT_EQ(ParseSegments(*e, 0), c.segments);
        if (c.bits) {
            EXPECT_EQ(e->m_bitCount, c.bits);
        }
    }
}

// The character set as the caller states it: CP932 as it always was, CP932
// after ECI 000020 on request, UTF-8 after ECI 000026 with no kanji segment
// (its byte pairs would be read back as Shift_JIS characters).
TEST(BitStream, CharsetHeaderAndUtf8Segments) {
    using C = CQRcodeEncoder;
    struct Case {
        std::string text;
        C::Charset charset;
        std::vector<Segment> segments;
    };
    // The first two cases feed the same seven bytes. Read as CP932, 0x9F is a lead byte and the
    // following "e" (0x65) a valid second byte, so the last two bytes become a kanji; as UTF-8 all
    // seven stay in one byte segment.
    const Case cases[] = {
        {"Gr\xC3\xBC\xC3\x9F"
         "e",
         C::CHARSET_UTF8,
         {{E, 26}, {B, 7}}}, // Grüße
        {"Gr\xC3\xBC\xC3\x9F"
         "e",
         C::CHARSET_CP932,
         {{B, 5}, {K, 1}}}, // what a guess made of it
        {"\xE2\x82\xAC"
         "1234567890",
         C::CHARSET_UTF8,
         {{E, 26}, {B, 3}, {N, 10}}}, // €1234567890
        {"\xE6\x97\xA5\xE6\x9C\xAC\xE2\x82\xAC", C::CHARSET_UTF8, {{E, 26}, {B, 9}}}, // 日本€
        {"\xF0\x9F\x98\x80", C::CHARSET_UTF8, {{E, 26}, {B, 4}}}, // 😀
        {"\x8A\xBF\x8E\x9A", C::CHARSET_CP932_MARKED, {{E, 20}, {K, 2}}},
        {"ABC\xB1\xB2", C::CHARSET_CP932_MARKED, {{E, 20}, {B, 5}}},
        {"\x8A\xBF\x8E\x9A", C::CHARSET_CP932, {{K, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text) + " charset " + std::to_string(c.charset));
        auto e = NewEncoder();
        ASSERT_EQ(e->Encode(CQRcodeEncoder::LEVEL_L, 0, 1, -1, c.text.data(), static_cast<int>(c.text.size()),
                            c.charset),
                  1);
        EXPECT_EQ(ParseSegments(*e, 0), c.segments);
    }
    // The header's 12 bits count towards the capacity: 17 bytes fill version
    // 1-L (4 + 8 + 136 = 148 of 152 bits); with the header they need version 2.
    const std::string bytes(17, '\xC3');
    auto e = NewEncoder();
    ASSERT_EQ(e->Encode(CQRcodeEncoder::LEVEL_L, 0, 1, -1, bytes.data(), 17, C::CHARSET_CP932), 1);
    EXPECT_EQ(e->m_version, 1);
    ASSERT_EQ(e->Encode(CQRcodeEncoder::LEVEL_L, 0, 1, -1, bytes.data(), 17, C::CHARSET_UTF8), 1);
    EXPECT_EQ(e->m_version, 2);
    // The object is reused: a later CP932 encoding writes no header.
    ASSERT_EQ(e->Encode(CQRcodeEncoder::LEVEL_L, 0, 1, -1, bytes.data(), 17), 1);
    EXPECT_EQ(e->m_version, 1);
    EXPECT_EQ(ParseSegments(*e, 0), (std::vector<Segment>{{B, 17}}));
}

// CP932 symbols are what they were before the character-set header existed:
// the digest of 3000 mixed encodings (every level, forced and chosen masks,
// digits, letters, bytes, kanji, half-width katakana, extension characters)
// was taken from the encoder as it stood then.
TEST(Encode, Cp932SymbolsUnchanged) {
    auto e = NewEncoder();
    // The order of the draws below is part of the digest: adding, removing or reordering a call to
    // rng changes every later text and so the expected value, even with an unchanged encoder.
    std::mt19937 rng(20261220);
    const char* pieces[] = {"0123456789",       "ABCDEF $%*+-./:",  "abc",
                            "\x82\xA0\x82\xA2", "\x8A\xBF\x8E\x9A", "\xB1\xB2\xB3",
                            "\xFB\xFC\x87\x40", "\x81\x60",         "http://example.jp/?q=1"};
    uint64_t digest = 1469598103934665603ull; // FNV-1a
    // The product wraps modulo 2^64, which unsigned arithmetic defines.
    auto mix = [&](unsigned v) { digest = (digest ^ v) * 1099511628211ull; };
    int encoded = 0;
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        const int n = 1 + static_cast<int>(rng() % 40);
        for (int k = 0; k < n; ++k) {
            // About a quarter of the pieces are single bytes, drawn from 1 to 255 or set to 'x',
            // so the text contains no zero byte.
            if (rng() % 4 == 0)
                text += static_cast<char>(rng() % 256 ? rng() % 255 + 1 : 'x');
            else
                text += pieces[rng() % 9];
        }
        // The mask runs from -1 (automatic) to 7. The two declarators are evaluated left to right,
        // so level takes the earlier draw.
        const int level = static_cast<int>(rng() % 4), mask = static_cast<int>(rng() % 9) - 1;
        // A text that is refused adds nothing to the digest; the count checked at the end keeps
        // the test from passing on a handful of symbols.
        if (!e->Encode(level, 0, 1, mask, text.data(), static_cast<int>(text.size()))) continue;
        ++encoded;
        for (int y = 0; y < e->m_size; ++y)
            for (int x = 0; x < e->m_size; ++x) mix(static_cast<unsigned>(e->Module(x, y)));
        mix(static_cast<unsigned>(e->m_version));
    }
    EXPECT_GT(encoded, 2900);
    EXPECT_EQ(digest, 0x16f9c0fd969f32f1ull) << "the matrices of CP932 texts changed";
}

TEST(BitStream, ThresholdsFollowTheVersionGroup) {
    // 8 digits end a byte segment in group 1 but 7 do not; 6 suffice in group 0.
    const std::string text = "abc1234567xyz";
    const auto* t = reinterpret_cast<const uint8_t*>(text.data());
    auto e = NewEncoder();
    e->m_level = 0;
    e->EncodeBitStream(t, static_cast<int>(text.size()), 0);
    EXPECT_EQ(ParseSegments(*e, 0), (std::vector<Segment>{{B, 3}, {N, 7}, {B, 3}}));
    // The second call on the same object has to start a new stream: the parse below would
    // otherwise still find the three segments of the first.
    e->EncodeBitStream(t, static_cast<int>(text.size()), 1);
    EXPECT_EQ(ParseSegments(*e, 1), (std::vector<Segment>{{B, 13}}));
}

TEST(BitStream, TerminatorAndPad) {
    auto e = NewEncoder();
    ASSERT_EQ(EncodeText(*e, CQRcodeEncoder::LEVEL_L, "A"), 1);
    // 19 bits of data, 4 terminator bits, byte 2 completed with zeros
    // 0010 000000001 001010 (A = 10), then 0000
    EXPECT_EQ(e->m_data[0], 0x20);
    EXPECT_EQ(e->m_data[1], 0x09);
    EXPECT_EQ(e->m_data[2], 0x40);
    // Pad bytes start with 236 (0xEC) right after the data, here at odd index 3, and alternate
    // with 17 (0x11) up to the 19 data codewords of version 1-L.
    for (int i = 3; i < 19; ++i) EXPECT_EQ(e->m_data[i], (i % 2) ? 236 : 17) << i;

    for (int shortBy : {0, 2}) { // no terminator / a 2-bit terminator without pad
        auto f = NewEncoder();
        // The step is driven without Encode, so level, version and bit count are set here; version
        // 1-L has room for 152 bits.
        f->m_level = 0;
        f->m_version = 1;
        f->m_bitCount = 0;
        // Filling with ones makes the terminator visible: two bits short, the last byte is
        // 11111100, while a full stream leaves it at 0xFF.
        for (int i = 0; i < 19 * 8 - shortBy; ++i) f->AppendBits(1, 1);
        f->AppendTerminatorAndPad();
        EXPECT_EQ(f->m_bitCount, 19 * 8) << "short by " << shortBy;
        EXPECT_EQ(f->m_data[18], shortBy ? 0xFC : 0xFF) << "short by " << shortBy;
    }
}

TEST(Encode, VersionChoiceAndCapacity) {
    auto e = NewEncoder();
    EXPECT_EQ(EncodeText(*e, 0, "A"), 1);
    EXPECT_EQ(e->m_version, 1);
    EXPECT_EQ(e->m_size, 21);
    // Version 40-L holds 2956 x 8 = 23648 bits. 2953 bytes need 4 + 16 + 23624 = 23644; one byte
    // more needs 23652 and fits no version.
    EXPECT_EQ(EncodeText(*e, 0, std::string(2953, 'a')), 1);
    EXPECT_EQ(e->m_version, 40);
    EXPECT_EQ(e->m_size, 177);
    EXPECT_EQ(EncodeText(*e, 0, std::string(2954, 'a')), 0);
    // The limit between version groups: 652 digits need 4 + 12 + 2174 = 2190 of the 2192 bits of
    // version 10-L. One more digit needs 2193 and moves on to version 11.
    EXPECT_EQ(EncodeText(*e, 0, std::string(652, '7')), 1);
    EXPECT_EQ(e->m_version, 10);
    EXPECT_EQ(EncodeText(*e, 0, std::string(653, '7')), 1);
    EXPECT_EQ(e->m_version, 11);
    EXPECT_EQ(EncodeText(*e, 0, ""), 0);
    EXPECT_EQ(e->Encode(0, 0, 1, -1, "", 0), 0);
    EXPECT_EQ(e->Encode(0, 0, 1, -1, "AB\0CD", 0), 1); // ends at the zero byte
    EXPECT_EQ(e->m_version, 1);
    EXPECT_EQ(e->Encode(0, 0, 1, -1, "AB\0CD", 5), 1); // explicit length keeps it
}

TEST(Encode, RequestedVersionRules) {
    auto e = NewEncoder();
    const std::string fitsV2 = std::string(30, 'x'); // 34 data codewords at L
    // 140 bytes need 4 + 8 + 1120 = 1132 bits: too many for the 1088 of version 6-L, within the
    // 1248 of 7-L.
    const std::string needsV7 = std::string(140, 'x');
    // A requested version is a minimum, so the symbol is not shrunk to version 2. If the text does
    // not fit the request, allowLarger decides between growing and returning 0.
    EXPECT_EQ(EncodeText(*e, 0, fitsV2, 5, 0), 1);
    EXPECT_EQ(e->m_version, 5);
    EXPECT_EQ(EncodeText(*e, 0, needsV7, 5, 1), 1);
    EXPECT_EQ(e->m_version, 7);
    EXPECT_EQ(EncodeText(*e, 0, needsV7, 5, 0), 0);
    EXPECT_EQ(EncodeText(*e, 0, fitsV2, 27, 0), 1); // a request in a higher group
    EXPECT_EQ(e->m_version, 27);
    // Zero is missing here because it means automatic choice; the values tested lie just outside 1
    // to 40. Level 4 and mask 8 below are likewise the first values past their ranges.
    for (int bad : {-1, 41}) EXPECT_EQ(EncodeText(*e, 0, "A", bad), 0);
    EXPECT_EQ(EncodeText(*e, 4, "A"), 0);
    EXPECT_EQ(EncodeText(*e, 0, "A", 0, 1, 8), 0);
}

TEST(Masking, AutomaticChoices) {
    struct Case {
        const char* text;
        int level;
        int mask;
    } cases[] = {
        {"01234567", CQRcodeEncoder::LEVEL_M, 3},
        {"A", CQRcodeEncoder::LEVEL_L, 0},
        {"HELLO WORLD", CQRcodeEncoder::LEVEL_Q, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto e = NewEncoder();
        ASSERT_EQ(EncodeText(*e, c.level, c.text), 1);
        EXPECT_EQ(e->m_version, 1);
        EXPECT_EQ(e->m_mask, c.mask);
    }
}

TEST(Masking, FormatInformationCodes) {
    struct Case {
        int level;
        int mask;
        // The finished 15-bit code as it stands in the symbol, bit 14 leftmost, which is the order
        // both reading helpers rebuild.
        int code;
    } cases[] = {
        {CQRcodeEncoder::LEVEL_L, 0, 0b111011111000100},
        {CQRcodeEncoder::LEVEL_L, 7, 0b110100101110110},
    };
    for (const auto& c : cases)
        for (int version : {1, 7, 40}) {
            SCOPED_TRACE("level " + std::to_string(c.level) + ", mask " + std::to_string(c.mask) +
                         ", version " + std::to_string(version));
            auto e = NewEncoder();
            ASSERT_EQ(EncodeText(*e, c.level, "A", version, 1, c.mask), 1);
            EXPECT_EQ(e->m_mask, c.mask);
            EXPECT_EQ(FormatBitsFirstCopy(*e), c.code);
            EXPECT_EQ(FormatBitsSecondCopy(*e), c.code);
            EXPECT_EQ(e->Module(8, e->m_size - 8), 1); // the dark module
        }
}

TEST(Matrix, VersionInformationOfVersion7) {
    auto e = NewEncoder();
    ASSERT_EQ(EncodeText(*e, 0, "A", 7), 1);
    const int s = e->m_size;
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 3; ++j) {
            // The 18-bit code has the version in its top six bits, 000111 for 7. Bit 3i + j
            // appears in two mirrored blocks: bit 2 (i = 0, j = 2) is 1 and lies at (0, 36) and
            // (36, 0) in this symbol of 45 modules.
            const int bit = (0x07C94 >> (3 * i + j)) & 1;
            EXPECT_EQ(e->Module(i, s - 11 + j), bit) << "bottom-left block, bit " << 3 * i + j;
            EXPECT_EQ(e->Module(s - 11 + j, i), bit) << "top-right block, bit " << 3 * i + j;
        }
}

TEST(Matrix, AlignmentPatternsAndTiming) {
    struct Case {
        int version;
        // For version 40 just a sample of centres is listed; the count covers the others, as 7 x 7
        // positions less the three finder corners give 46.
        std::vector<std::pair<int, int>> centres;
        int count;
    } cases[] = {
        {1, {}, 0},
        {2, {{18, 18}}, 1},
        {7, {{6, 22}, {22, 6}, {22, 22}, {22, 38}, {38, 22}, {38, 38}}, 6},
        {40, {{6, 30}, {170, 170}, {30, 170}}, 46},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("version " + std::to_string(c.version));
        auto e = NewEncoder();
        e->m_version = c.version;
        e->m_size = 4 * c.version + 17;
        // The patterns are placed on a cleared matrix, so every dark flag found below was set by
        // this step. The matrix is indexed [x][y].
        std::memset(e->m_modules, 0, sizeof e->m_modules);
        e->PlaceFunctionPatterns();
        const int s = e->m_size;
        // an alignment centre: dark, ringed by light, ringed by dark
        auto isCentre = [&](int x, int y) {
            // Keeps the 5 x 5 window inside the symbol; without it, positions at the edge would
            // index outside it.
            if (x < 2 || y < 2 || x + 2 >= s || y + 2 >= s) return false;
            for (int dx = -2; dx <= 2; ++dx)
                for (int dy = -2; dy <= 2; ++dy) {
                    // The larger of the two distances numbers the square rings: 0 is the centre, 1
                    // the light ring, 2 the dark border.
                    const int ring = std::max(std::abs(dx), std::abs(dy));
                    const bool dark = e->m_modules[x + dx][y + dy] & CQRcodeEncoder::MOD_FUNCTION_DARK;
                    if (dark != (ring != 1)) return false;
                }
            return true;
        };
        for (auto [x, y] : c.centres) EXPECT_TRUE(isCentre(x, y)) << "centre " << x << "," << y;
        int found = 0;
        for (int x = 0; x < s; ++x)
            for (int y = 0; y < s; ++y)
                if (isCentre(x, y) && !(x < 9 && y < 9) && !(x > s - 9 && y < 9) && !(x < 9 && y > s - 9))
                    ++found;
        EXPECT_EQ(found, c.count);
        // Between the finders, even positions are dark. This also holds where an alignment pattern
        // crosses the line: centred on an even coordinate, its middle row has the same
        // alternation.
        for (int i = 8; i <= s - 9; ++i) {
            const bool dark = i % 2 == 0;
            EXPECT_EQ((e->m_modules[i][6] & CQRcodeEncoder::MOD_FUNCTION_DARK) != 0, dark)
                << "timing row, x " << i;
            EXPECT_EQ((e->m_modules[6][i] & CQRcodeEncoder::MOD_FUNCTION_DARK) != 0, dark)
                << "timing column, y " << i;
        }
    }
}

TEST(Matrix, CodewordPlacementWalk) {
    auto e = NewEncoder();
    e->m_version = 1;
    e->m_size = 21;
    e->m_totalCodewords = 26;
    std::memset(e->m_modules, 0, sizeof e->m_modules);
    std::memset(e->m_codewords, 0xFF, 26);
    // Every other codeword is all ones, so zeros can come from this one alone. Its leading bits 1,
    // 0, 1, 0 show the path: from the bottom-right corner to the left neighbour, then up a row, in
    // a strip two modules wide.
    e->m_codewords[0] = 0xA0; // 1 0 1 0 ...
    // Function patterns come first, since the modules they flag are the ones the codewords have to
    // go around.
    e->PlaceFunctionPatterns();
    e->PlaceCodewords();
    EXPECT_EQ(e->m_modules[20][20], CQRcodeEncoder::MOD_DATA);
    EXPECT_EQ(e->m_modules[19][20], 0);
    EXPECT_EQ(e->m_modules[20][19], CQRcodeEncoder::MOD_DATA);
    EXPECT_EQ(e->m_modules[19][19], 0);
    // 26 codewords fill all 208 data modules of version 1
    int data = 0;
    for (int x = 0; x < 21; ++x)
        for (int y = 0; y < 21; ++y) data += !(e->m_modules[x][y] & CQRcodeEncoder::MOD_FUNCTION);
    EXPECT_EQ(data, 208);
}

TEST(Masking, PenaltyTermsOnAUniformMatrix) {
    // All light: 42 lines of 21 (19 each), 400 blocks (3 each), no finder
    // pattern, 100 % light (10 x 10).
    auto e = NewEncoder();
    e->m_size = 21;
    // Every module is flagged as a function module without the dark bit. Masks change data modules
    // alone, so all eight scores must equal the unmasked penalty, 798 + 1200 + 100 = 2098.
    std::memset(e->m_modules, CQRcodeEncoder::MOD_FUNCTION, sizeof e->m_modules);
    EXPECT_EQ(e->Penalty(), 42 * 19 + 400 * 3 + 100);
    int scores[8];
    e->MaskPenalties(scores);
    for (int s : scores) EXPECT_EQ(s, 42 * 19 + 400 * 3 + 100);
}

TEST(Masking, PackedScoresEqualThePenaltyOfEveryMask) {
    std::mt19937 rng(2024);
    for (int trial = 0; trial < 60; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        // Sixty trials reach all 40 versions, the first 20 of them twice.
        const int version = 1 + trial % 40;
        const int level = trial % 4;
        std::string text(1 + rng() % 40, '\0');
        for (auto& ch : text) ch = static_cast<char>(rng() & 0xFF);
        auto e = NewEncoder();
        e->m_level = level;
        ASSERT_EQ(EncodeText(*e, level, text, version), 1);
        // rebuild the flag matrix as the mask choice sees it
        std::memset(e->m_modules, 0, sizeof e->m_modules);
        e->PlaceFunctionPatterns();
        e->PlaceCodewords();
        int scores[8];
        e->MaskPenalties(scores);
        int best = 0;
        for (int m = 0; m < 8; ++m) {
            // The eight masks are applied one after another with no reset, so ApplyMask must work
            // from the unmasked data flags and not from the result of the previous mask.
            e->ApplyMask(m);
            const int reference = e->Penalty();
            ASSERT_EQ(scores[m], reference) << "version " << version << " mask " << m;
            // The strict comparison keeps the lowest mask number on a tie, and ChooseMask must
            // settle ties the same way.
            if (reference < scores[best]) best = m;
        }
        EXPECT_EQ(e->ChooseMask(), best);
    }
}

TEST(Encode, HostileInputNeverReadsPastTheText) {
    auto e = NewEncoder();
    // Large buffers: sanitizers catch reads past the end.
    std::vector<uint8_t> big(10 * 1024 * 1024);
    std::mt19937 rng(1);
    for (auto& b : big) b = rng() & 0xFF;
    // Ten million bytes are far beyond the largest symbol, so the call has to return 0.
    EXPECT_EQ(e->Encode(0, 0, 1, -1, big.data(), static_cast<int>(big.size())), 0);
    std::vector<uint8_t> digits(10 * 1024 * 1024, '5');
    EXPECT_EQ(e->Encode(0, 0, 1, -1, digits.data(), static_cast<int>(digits.size())), 0);
    for (int n = 1; n <= 8; ++n) {
        SCOPED_TRACE(std::to_string(n) + " bytes");
        // The array is exactly n bytes with no terminator, so a sanitizer reports a read of even
        // one byte too many. With n odd the last byte is 0x81, a lead byte without a partner; with
        // n even the text consists of complete pairs.
        auto tail = std::make_unique<uint8_t[]>(n);
        for (int i = 0; i < n; ++i) tail[i] = i % 2 ? 0x40 : 0x81; // dangling lead bytes
        EXPECT_EQ(e->Encode(0, 0, 1, -1, tail.get(), n), 1);
    }
}
