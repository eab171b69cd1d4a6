// Round trip through independent readers: a deterministic corpus of texts
// (every version, level and mask; numeric, alphanumeric, byte, kanji and
// mixed content; lengths at and just past each capacity limit) is encoded,
// and every symbol must come back byte for byte from zxing-cpp and from zbar,
// with format and version information that say what the encoder reports.
#include "encoder/QRcodeEncoder.h"
#include "tests/support/QrReaders.h"
#include "tests/support/QrReference.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using qroracle::Mode;

constexpr int SHARDS = 48;
constexpr int MUST_FAIL = -1;

struct Case {
    std::string kind;
    int level = 0;
    int requestedVersion = 0;
    int allowLarger = 1;
    int mask = -1;
    std::string text;
    int length = 0; // as passed to Encode; 0 or less: up to the first zero byte
    int expectedVersion = 0; // 0: not predicted; MUST_FAIL: Encode must return 0
};

std::string Describe(const Case& c, size_t index) {
    std::ostringstream out;
    out << "case " << index << " (" << c.kind << "): level " << c.level << ", requested "
        << c.requestedVersion << ", allowLarger " << c.allowLarger << ", mask " << c.mask << ", length "
        << c.length << ", " << c.text.size() << " bytes:";
    static const char* hex = "0123456789ABCDEF";
    const size_t shown = c.text.size() <= 96 ? c.text.size() : 48;
    for (size_t i = 0; i < shown; ++i) {
        const auto b = static_cast<uint8_t>(c.text[i]);
        out << ' ' << hex[b >> 4] << hex[b & 15];
    }
    if (shown < c.text.size()) out << " ...";
    return out.str();
}

// The bytes the encoder is asked to take: the explicit length, or up to the
// first zero byte.
std::string Content(const Case& c) {
    if (c.length > 0) return c.text.substr(0, static_cast<size_t>(c.length));
    return std::string(c.text.c_str());
}

// --- text generation --------------------------------------------------------

class Generator {
public:
    explicit Generator(uint32_t seed) : m_rng(seed) {}

    // Uniform-enough pick in [0, n); mt19937 output is the same everywhere.
    int Pick(int n) { return static_cast<int>(m_rng() % static_cast<uint32_t>(n)); }
    bool Chance(int percent) { return Pick(100) < percent; }

    char Digit() { return static_cast<char>('0' + Pick(10)); }
    char Alphanumeric() { return ALNUM[Pick(45)]; }
    char Letter() { return static_cast<char>('A' + Pick(26)); }

    // A byte that is neither alphanumeric nor able to start a kanji pair.
    char PlainByte() {
        for (;;) {
            const auto b = static_cast<uint8_t>(Pick(256));
            if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEB)) continue;
            if (std::memchr(ALNUM, b, 45) && b != 0) continue;
            return static_cast<char>(b);
        }
    }

    // A valid double-byte character of the kanji ranges.
    std::string KanjiPair() {
        const bool upper = Chance(20);
        const int lead = upper ? 0xE0 + Pick(12) : 0x81 + Pick(31);
        int trail;
        do trail = 0x40 + Pick(0xFD - 0x40);
        while (trail == 0x7F || (lead == 0xEB && trail > 0xBF));
        return {static_cast<char>(lead), static_cast<char>(trail)};
    }

    // A single-mode text of `count` characters (kanji: pairs) that the
    // encoder cannot split into other modes.
    std::string SingleMode(Mode mode, int count) {
        std::string s;
        switch (mode) {
        case Mode::Numeric:
            for (int i = 0; i < count; ++i) s += Digit();
            break;
        case Mode::Alphanumeric: {
            // Starts with a non-digit; digit runs stay far below the run that
            // would open a numeric segment.
            int digits = 0;
            for (int i = 0; i < count; ++i) {
                char ch = i == 0 ? Letter() : Alphanumeric();
                if (ch >= '0' && ch <= '9' && ++digits > 8) ch = Letter();
                if (ch < '0' || ch > '9') digits = 0;
                s += ch;
            }
            break;
        }
        case Mode::Byte:
            for (int i = 0; i < count; ++i) s += PlainByte();
            break;
        case Mode::Kanji:
            for (int i = 0; i < count; ++i) s += KanjiPair();
            break;
        }
        return s;
    }

    // Short pieces chosen to sit on and around the segmentation thresholds.
    std::string Atom() {
        std::string s;
        switch (Pick(12)) {
        case 0:
        case 1:
            for (int n = 1 + Pick(20); n > 0; --n) s += Digit();
            break;
        case 2:
        case 3:
            for (int n = 1 + Pick(18); n > 0; --n) s += Alphanumeric();
            break;
        case 4:
        case 5:
            for (int n = 1 + Pick(12); n > 0; --n) s += static_cast<char>('a' + Pick(26));
            break;
        case 6:
        case 7:
            for (int n = 1 + Pick(6); n > 0; --n) s += KanjiPair();
            break;
        case 8:
            for (int n = 1 + Pick(5); n > 0; --n) s += static_cast<char>(0xA1 + Pick(0xDF - 0xA1 + 1));
            break;
        case 9: s = OddPair(); break;
        case 10: s = std::string(1 + Pick(2), '\0'); break;
        default: s += PlainByte(); break;
        }
        return s;
    }

    // A lead byte of the kanji ranges followed by a byte below 0x40: the pair
    // value lies in a kanji range but no kanji character has it.
    std::string OddPair() {
        static const char* const PAIRS[] = {"\x88\x30", "\x93\x20", "\x81\x3F", "\x9F\x00",
                                            "\xE0\x39", "\xEB\x10", "\x82\x0A", "\x8A\x2F"};
        const char* p = PAIRS[Pick(8)];
        return {p[0], p[1]};
    }

    std::string FineMixed(int maxLength) {
        std::string s;
        const int target = 1 + Pick(maxLength);
        while (static_cast<int>(s.size()) < target) s += Atom();
        return s;
    }

    // Long runs of each kind, so that a few segments fill large symbols.
    std::string BlockMixed(int length) {
        std::string s;
        while (static_cast<int>(s.size()) < length) {
            const int run = 20 + Pick(200);
            switch (Pick(5)) {
            case 0: s += SingleMode(Mode::Numeric, run); break;
            case 1: s += SingleMode(Mode::Alphanumeric, run); break;
            case 2: s += SingleMode(Mode::Byte, run); break;
            case 3: s += SingleMode(Mode::Kanji, run / 2); break;
            default: s += OddPair() + SingleMode(Mode::Byte, run / 4); break;
            }
            // A byte between runs keeps a digit run from gluing onto the
            // alphanumeric run before it.
            s += '#';
        }
        s.resize(static_cast<size_t>(length));
        return s;
    }

private:
    static constexpr char ALNUM[46] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
    std::mt19937 m_rng;
};

// --- the corpus -------------------------------------------------------------

std::vector<Case> BuildCorpus() {
    std::vector<Case> corpus;
    Generator gen(20240518u);
    int maskTurn = 0;
    auto nextMask = [&] { return maskTurn++ % 9 - 1; }; // -1, 0, ..., 7 in turn
    auto add = [&](Case c) { corpus.push_back(std::move(c)); };
    auto lengthFor = [&](const std::string& text) {
        // Mostly an explicit length; now and then the zero-terminated form.
        if (text.find('\0') == std::string::npos && gen.Chance(25)) return gen.Chance(50) ? 0 : -1;
        return static_cast<int>(text.size());
    };

    static const Mode MODES[] = {Mode::Numeric, Mode::Alphanumeric, Mode::Byte, Mode::Kanji};
    static const char* const MODE_NAMES[] = {"numeric", "alphanumeric", "byte", "kanji"};

    // Capacity limits of every version and level: the longest single-mode
    // text must pick that version, one character more the next one.
    for (int m = 0; m < 4; ++m)
        for (int level = 0; level < 4; ++level)
            for (int v = 1; v <= 40; ++v) {
                const int most = qroracle::MaxCharacters(MODES[m], v, level);
                const std::string fits = gen.SingleMode(MODES[m], most);
                std::string over = fits.substr(0, fits.size() - (MODES[m] == Mode::Kanji ? 2 : 1));
                over += gen.SingleMode(MODES[m], 2);
                const int expectedOver = qroracle::SmallestVersion(MODES[m], most + 1, level);
                add({std::string(MODE_NAMES[m]) + " limit", level, 0, gen.Pick(2), nextMask(), fits,
                     lengthFor(fits), qroracle::SmallestVersion(MODES[m], most, level)});
                add({std::string(MODE_NAMES[m]) + " limit+1", level, 0, gen.Pick(2), nextMask(), over,
                     lengthFor(over), expectedOver == 0 ? MUST_FAIL : expectedOver});
            }

    // Requested versions: a short text placed in every larger version, and a
    // request just below what a byte text needs, with and without growing.
    for (int level = 0; level < 4; ++level)
        for (int v = 1; v <= 40; ++v) {
            // At most four bytes: fits version 1 at level H however it is split.
            const std::string shortText = gen.FineMixed(4).substr(0, static_cast<size_t>(1 + gen.Pick(4)));
            add({"requested", level, v, gen.Pick(2), nextMask(), shortText, lengthFor(shortText), v});
            if (v == 1) continue;
            const int need = qroracle::MaxCharacters(Mode::Byte, v - 1, level) + 1 + gen.Pick(4);
            const std::string text = gen.SingleMode(Mode::Byte, need);
            const int found = qroracle::SmallestVersion(Mode::Byte, need, level);
            add({"requested too small", level, v - 1, 0, nextMask(), text, lengthFor(text), MUST_FAIL});
            add({"requested too small, grow", level, v - 1, 1, nextMask(), text, lengthFor(text), found});
        }

    // Mixed content in symbols of every size: long runs of each kind, at most
    // 85 % of what the version holds in byte mode so that segment headers
    // cannot push it past version 40.
    for (int level = 0; level < 4; ++level)
        for (int v = 1; v <= 40; ++v)
            for (int k = 0; k < 2; ++k) {
                const int room = qroracle::MaxCharacters(Mode::Byte, v, level);
                const int length = 1 + (room * (50 + gen.Pick(36))) / 100;
                const std::string text = gen.BlockMixed(length);
                add({"block mixed", level, 0, 1, nextMask(), text, lengthFor(text), 0});
            }

    // Short texts that change mode often, around every threshold; 400 bytes
    // stay within version 40 at level H however they are split.
    for (int i = 0; i < 600; ++i) {
        const int level = gen.Pick(4);
        const std::string text = gen.FineMixed(i < 400 ? 60 : 400);
        add({"fine mixed", level, 0, 1, nextMask(), text, lengthFor(text), 0});
    }

    // Pairs that look like kanji but are not, lone lead bytes and zero bytes.
    static const std::string SPECIAL[] = {
        std::string("\x88\x30", 2),
        std::string("\x93\x20", 2),
        std::string("\x88\x9F\x88\x30\x88\x9F", 6),
        std::string("\x93\x20\x93\xFA\x93\x20", 6),
        std::string("\x81\x00\x81\x40", 4),
        std::string("\x9F\x3F\x9F\xFC\xE0\x39\xE0\x40\xEB\xBF\xEB\x10", 12),
        std::string("\x82", 1),
        std::string("ABC\x82", 4),
        std::string("\x82\xA0\x82", 3),
        std::string("\0", 1),
        std::string("\0\0\0", 3),
        std::string("a\0b\0c", 5),
        std::string("\0"
                    "0123456789",
                    11),
        std::string("0123\0"
                    "4567",
                    9),
        std::string("\x8A\xBF\0\x8E\x9A", 5),
        std::string("\x88\x30"
                    "123456789012345"
                    "\x93\x20",
                    19),
        // inside the kanji ranges but not Shift_JIS: still restored exactly
        std::string("\x81\x7F\x81\xFD\x88\xFF\xE0\xFE\x9F\xFC", 10),
    };
    for (const std::string& text : SPECIAL)
        for (int level = 0; level < 4; ++level)
            add({"special", level, 0, 1, nextMask(), text, static_cast<int>(text.size()), 0});
    // Zero-terminated: the text stops at its zero byte.
    for (int length : {0, -1})
        for (int level = 0; level < 4; ++level)
            add({"zero-terminated", level, 0, 1, nextMask(), std::string("HELLO\0WORLD", 11), length, 1});
    return corpus;
}

const std::vector<Case>& Corpus() {
    static const std::vector<Case> corpus = BuildCorpus();
    return corpus;
}

int ModuleScale(int version) { return version <= 10 ? 4 : version <= 25 ? 3 : 2; }

// --- the check --------------------------------------------------------------

class RoundTrip : public ::testing::TestWithParam<int> {};

TEST_P(RoundTrip, ReadersReturnTheBytesEncoded) {
    const int shard = GetParam();
    // One encoder per shard, reused: nothing may survive from one Encode to
    // the next, and nothing may depend on memory being zero at the start.
    std::unique_ptr<CQRcodeEncoder> encoder(new CQRcodeEncoder);
    std::memset(static_cast<void*>(encoder.get()), 0xA5, sizeof(CQRcodeEncoder));

    const std::vector<Case>& corpus = Corpus();
    int checked = 0;
    for (size_t i = static_cast<size_t>(shard); i < corpus.size(); i += SHARDS) {
        const Case& c = corpus[i];
        SCOPED_TRACE(Describe(c, i));
        const int result =
            encoder->Encode(c.level, c.requestedVersion, c.allowLarger, c.mask, c.text.data(), c.length);
        ++checked;
        if (c.expectedVersion == MUST_FAIL) {
            EXPECT_EQ(result, 0);
            continue;
        }
        ASSERT_EQ(result, 1);
        const int version = encoder->m_version;
        ASSERT_GE(version, 1);
        ASSERT_LE(version, 40);
        if (c.expectedVersion > 0) {
            EXPECT_EQ(version, c.expectedVersion);
        }
        if (c.requestedVersion > 0) {
            EXPECT_GE(version, c.requestedVersion);
        }
        ASSERT_EQ(encoder->m_size, 4 * version + 17);
        if (c.mask >= 0) {
            EXPECT_EQ(encoder->m_mask, c.mask);
        }
        EXPECT_GE(encoder->m_mask, 0);
        EXPECT_LE(encoder->m_mask, 7);

        bool binary = true;
        const qroracle::ModuleMatrix matrix = qroracle::MakeMatrix(encoder->m_size, [&](int x, int y) {
            const int m = encoder->Module(x, y);
            if (m != 0 && m != 1) binary = false;
            return m;
        });
        EXPECT_TRUE(binary) << "modules must be 0 or 1";

        const auto format = qroracle::ReadFormatInfo(matrix);
        if (format) {
            EXPECT_EQ(format->level, c.level);
            EXPECT_EQ(format->mask, encoder->m_mask);
        } else {
            const auto words = qroracle::ReadFormatBits(matrix);
            ADD_FAILURE() << "format information unreadable: copies " << words[0] << " and " << words[1]
                          << ", expected " << qroracle::FormatWord(c.level, encoder->m_mask);
        }
        EXPECT_TRUE(qroracle::HasDarkModule(matrix));
        if (version >= 7) {
            EXPECT_EQ(qroracle::ReadVersionInfo(matrix), version);
        } else {
            EXPECT_FALSE(qroracle::ReadVersionInfo(matrix).has_value());
        }

        const std::string expected = Content(c);
        const qroracle::GrayImage image = qroracle::MatrixToImage(matrix, ModuleScale(version), 4);
        const auto zx = qroracle::DecodeWithZxing(image);
        if (zx) {
            EXPECT_EQ(zx->bytes, expected) << "zxing-cpp, version " << version;
            if (zx->ecLevel) {
                EXPECT_EQ(*zx->ecLevel, qroracle::LevelLetter(c.level));
            }
        } else {
            ADD_FAILURE() << "zxing-cpp found no symbol, version " << version << ", mask " << encoder->m_mask;
        }
        const auto zb = qroracle::DecodeWithZbar(image);
        if (zb) {
            EXPECT_EQ(zb->bytes, expected) << "zbar, version " << version;
            if (zb->ecLevel) {
                EXPECT_EQ(*zb->ecLevel, qroracle::LevelLetter(c.level));
            }
        } else {
            ADD_FAILURE() << "zbar found no symbol, version " << version << ", mask " << encoder->m_mask;
        }
    }
    EXPECT_GT(checked, 0);
}

// Shard n checks the cases n, n + SHARDS, n + 2 SHARDS, ...; each failure
// names its case by index and content (Describe).
INSTANTIATE_TEST_SUITE_P(Corpus, RoundTrip, ::testing::Range(0, SHARDS),
                         [](const ::testing::TestParamInfo<int>& tested) {
                             return "Shard" + std::to_string(tested.param) + "Of" + std::to_string(SHARDS);
                         });

// The corpus covers what it claims: every version at every level with every
// mask choice, and each kind of text.
TEST(RoundTripCorpus, SpansVersionsLevelsAndMasks) {
    bool seen[41][4] = {};
    bool masks[4][9] = {};
    int mustFail = 0;
    for (const Case& c : Corpus()) {
        if (c.expectedVersion > 0) seen[c.expectedVersion][c.level] = true;
        if (c.expectedVersion == MUST_FAIL) ++mustFail;
        masks[c.level][c.mask + 1] = true;
    }
    for (int v = 1; v <= 40; ++v)
        for (int level = 0; level < 4; ++level) EXPECT_TRUE(seen[v][level]) << v << " " << level;
    for (int level = 0; level < 4; ++level)
        for (int m = 0; m < 9; ++m) EXPECT_TRUE(masks[level][m]) << "level " << level << ", mask " << m - 1;
    EXPECT_GE(mustFail, 16 + 4 * 39);
    EXPECT_GE(Corpus().size(), 2500u);
    RecordProperty("symbols", static_cast<int>(Corpus().size()));
}

TEST(RoundTripContract, EmptyTextFails) {
    std::unique_ptr<CQRcodeEncoder> encoder(new CQRcodeEncoder);
    const char empty[] = "";
    for (int level = 0; level < 4; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        EXPECT_EQ(encoder->Encode(level, 0, 1, -1, empty, 0), 0);
        EXPECT_EQ(encoder->Encode(level, 0, 1, -1, "\0abc", 0), 0);
    }
}

} // namespace
