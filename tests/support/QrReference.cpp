#include "tests/support/QrReference.h"

namespace qroracle {
namespace {

// Error-correction codewords per block and number of blocks, per version
// (index 0 unused), for levels L, M, Q, H: the standard's table of
// error-correction characteristics.
constexpr int ECC_PER_BLOCK[4][41] = {
    {0,  7,  10, 15, 20, 26, 18, 20, 24, 30, 18, 20, 24, 26, 30, 22, 24, 28, 30, 28, 28,
     28, 28, 30, 30, 26, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {0,  10, 16, 26, 18, 24, 16, 18, 22, 22, 26, 30, 22, 22, 24, 24, 28, 28, 26, 26, 26,
     26, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28},
    {0,  13, 22, 18, 26, 18, 24, 18, 22, 20, 24, 28, 26, 24, 20, 30, 24, 28, 28, 26, 30,
     28, 30, 30, 30, 30, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {0,  17, 28, 22, 16, 22, 28, 26, 26, 24, 28, 24, 28, 22, 24, 24, 30, 28, 28, 26, 28,
     30, 24, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
};
constexpr int BLOCKS[4][41] = {
    {0, 1, 1, 1,  1,  1,  2,  2,  2,  2,  4,  4,  4,  4,  4,  6,  6,  6,  6,  7, 8,
     8, 9, 9, 10, 12, 12, 12, 13, 14, 15, 16, 17, 18, 19, 19, 20, 21, 22, 24, 25},
    {0,  1,  1,  1,  2,  2,  4,  4,  4,  5,  5,  5,  8,  9,  9,  10, 10, 11, 13, 14, 16,
     17, 17, 18, 20, 21, 23, 25, 26, 28, 29, 31, 33, 35, 37, 38, 40, 43, 45, 47, 49},
    {0,  1,  1,  2,  2,  4,  4,  6,  6,  8,  8,  8,  10, 12, 16, 12, 17, 16, 18, 21, 20,
     23, 23, 25, 27, 29, 34, 34, 35, 38, 40, 43, 45, 48, 51, 53, 56, 59, 62, 65, 68},
    {0,  1,  1,  2,  4,  4,  4,  5,  6,  8,  8,  11, 11, 16, 16, 18, 16, 19, 21, 25, 25,
     25, 34, 30, 32, 35, 37, 40, 42, 45, 48, 51, 54, 57, 60, 63, 66, 70, 74, 77, 81},
};

bool ValidVersion(int v) { return v >= 1 && v <= 40; }
bool ValidLevel(int l) { return l >= 0 && l <= 3; }

// Format-information level bits: L 01, M 00, Q 11, H 10.
constexpr int LEVEL_BITS[4] = {1, 0, 3, 2};

// Remainder of value * x^degree(generator) divided by the generator, over GF(2).
uint32_t BchRemainder(uint32_t value, uint32_t generator, int generatorDegree, int dataBits) {
    uint32_t r = value << generatorDegree;
    for (int bit = dataBits + generatorDegree - 1; bit >= generatorDegree; --bit)
        if (r & (1u << bit)) r ^= generator << (bit - generatorDegree);
    return r;
}

} // namespace

char LevelLetter(int level) { return ValidLevel(level) ? "LMQH"[level] : '?'; }

int TotalCodewords(int version) {
    if (!ValidVersion(version)) return 0;
    // Modules left for codewords: the whole square minus finders with their
    // separators and the format areas (225 modules), the timing rows, the
    // alignment patterns not crossing the timing rows, and the version areas.
    const int size = 4 * version + 17;
    int modules = size * size - 3 * 64 - 31 - 2 * (size - 16);
    if (version >= 2) {
        const int n = version / 7 + 2; // alignment coordinates per axis
        const int patterns = n * n - 3; // minus those on the finders
        const int onTiming = 2 * (n - 2); // patterns crossing a timing row
        modules -= patterns * 25 - onTiming * 5;
    }
    if (version >= 7) modules -= 2 * 18;
    return modules / 8;
}

int EccCodewordsPerBlock(int version, int level) {
    return ValidVersion(version) && ValidLevel(level) ? ECC_PER_BLOCK[level][version] : 0;
}

int BlockCount(int version, int level) {
    return ValidVersion(version) && ValidLevel(level) ? BLOCKS[level][version] : 0;
}

int DataCodewords(int version, int level) {
    if (!ValidVersion(version) || !ValidLevel(level)) return 0;
    return TotalCodewords(version) - ECC_PER_BLOCK[level][version] * BLOCKS[level][version];
}

int CharacterCountBits(Mode mode, int version) {
    const int group = version <= 9 ? 0 : version <= 26 ? 1 : 2;
    static constexpr int BITS[4][3] = {{10, 12, 14}, {9, 11, 13}, {8, 16, 16}, {8, 10, 12}};
    return BITS[static_cast<int>(mode)][group];
}

int SegmentBits(Mode mode, int count, int version) {
    int data = 0;
    switch (mode) {
    case Mode::Numeric: data = 10 * (count / 3) + (count % 3 == 1 ? 4 : count % 3 == 2 ? 7 : 0); break;
    case Mode::Alphanumeric: data = 11 * (count / 2) + 6 * (count % 2); break;
    case Mode::Byte: data = 8 * count; break;
    case Mode::Kanji: data = 13 * count; break;
    }
    return 4 + CharacterCountBits(mode, version) + data;
}

int MaxCharacters(Mode mode, int version, int level) {
    const int capacityBits = 8 * DataCodewords(version, level);
    const int countLimit = (1 << CharacterCountBits(mode, version)) - 1;
    int lo = 0, hi = countLimit; // SegmentBits grows with the count
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (SegmentBits(mode, mid, version) <= capacityBits)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

int SmallestVersion(Mode mode, int count, int level) {
    for (int v = 1; v <= 40; ++v)
        if (count <= MaxCharacters(mode, v, level)) return v;
    return 0;
}

uint16_t FormatWord(int level, int mask) {
    const uint32_t data = static_cast<uint32_t>(LEVEL_BITS[level & 3] << 3 | (mask & 7));
    const uint32_t word = data << 10 | BchRemainder(data, 0x537, 10, 5);
    return static_cast<uint16_t>(word ^ 0x5412);
}

uint32_t VersionWord(int version) {
    const uint32_t v = static_cast<uint32_t>(version) & 0x3F;
    return v << 12 | BchRemainder(v, 0x1F25, 12, 6);
}

std::array<uint16_t, 2> ReadFormatBits(const ModuleMatrix& m) {
    const int s = m.size;
    uint16_t first = 0, second = 0;
    auto put = [](uint16_t& word, int bit, int dark) {
        if (dark) word |= static_cast<uint16_t>(1u << bit);
    };
    // Around the top-left finder: down column 8 (skipping the timing row),
    // then leftwards along row 8 (skipping the timing column).
    for (int k = 0; k <= 5; ++k) put(first, k, m.at(8, k));
    put(first, 6, m.at(8, 7));
    put(first, 7, m.at(8, 8));
    put(first, 8, m.at(7, 8));
    for (int k = 9; k <= 14; ++k) put(first, k, m.at(14 - k, 8));
    // Split copy: row 8 under the top-right finder, column 8 beside the
    // bottom-left one.
    for (int k = 0; k <= 7; ++k) put(second, k, m.at(s - 1 - k, 8));
    for (int k = 8; k <= 14; ++k) put(second, k, m.at(8, s - 15 + k));
    return {first, second};
}

std::optional<FormatInfo> DecodeFormatWord(uint16_t word) {
    for (int level = 0; level < 4; ++level)
        for (int mask = 0; mask < 8; ++mask)
            if (FormatWord(level, mask) == word) return FormatInfo{level, mask};
    return std::nullopt;
}

std::optional<FormatInfo> ReadFormatInfo(const ModuleMatrix& m) {
    if (m.size < 21) return std::nullopt;
    const auto words = ReadFormatBits(m);
    const auto a = DecodeFormatWord(words[0]);
    const auto b = DecodeFormatWord(words[1]);
    if (!a || !b || !(*a == *b)) return std::nullopt;
    return a;
}

std::array<uint32_t, 2> ReadVersionBits(const ModuleMatrix& m) {
    const int s = m.size;
    uint32_t bottomLeft = 0, topRight = 0;
    if (s < 45) return {0, 0};
    // A 6 x 3 block above the bottom-left finder and its transpose left of
    // the top-right finder; bit 3i + j sits at column i, row s - 11 + j.
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 3; ++j) {
            const int bit = 3 * i + j;
            if (m.at(i, s - 11 + j)) bottomLeft |= 1u << bit;
            if (m.at(s - 11 + j, i)) topRight |= 1u << bit;
        }
    return {bottomLeft, topRight};
}

std::optional<int> ReadVersionInfo(const ModuleMatrix& m) {
    if (m.size < 45) return std::nullopt;
    const auto words = ReadVersionBits(m);
    if (words[0] != words[1]) return std::nullopt;
    const int version = static_cast<int>(words[0] >> 12);
    if (version < 7 || version > 40 || VersionWord(version) != words[0]) return std::nullopt;
    if (4 * version + 17 != m.size) return std::nullopt;
    return version;
}

bool HasDarkModule(const ModuleMatrix& m) { return m.size >= 21 && m.at(8, m.size - 8) == 1; }

} // namespace qroracle
