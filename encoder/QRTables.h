// Tables of the QR Code standard read by CQRcodeEncoder.
#pragma once

#include <array>
#include <cstdint>

namespace qrtables {

// VersionTable record layout (37 integers per version; record 0 is unused).
enum VersionField {
    VT_VERSION = 0,
    VT_TOTAL_CODEWORDS = 1,
    VT_DATA_CODEWORDS = 2, // + level
    VT_ALIGN_COUNT = 6,
    VT_ALIGN_COORDS = 7, // 6 places
    VT_GROUP1 = 13, // + 3 * level: blocks, codewords per block, data per block
    VT_GROUP2 = 25, // same layout; zeros where the level has one group
    VT_FIELDS = 37
};

extern const int32_t VersionTable[41][VT_FIELDS];

// n blocks of `codewords` codewords each, `dataCodewords` of them data.
struct BlockGroup {
    int blocks;
    int codewords;
    int dataCodewords;
    int EccPerBlock() const { return codewords - dataCodewords; }
};

// The record of one version, read by name.
class VersionRecord {
public:
    explicit VersionRecord(int version) : m_fields(VersionTable[version]) {}

    int Version() const { return m_fields[VT_VERSION]; }
    int TotalCodewords() const { return m_fields[VT_TOTAL_CODEWORDS]; }
    int DataCodewords(int level) const { return m_fields[VT_DATA_CODEWORDS + level]; }
    // Alignment centre coordinates other than 6, ascending.
    int AlignmentCount() const { return m_fields[VT_ALIGN_COUNT]; }
    int AlignmentCoordinate(int i) const { return m_fields[VT_ALIGN_COORDS + i]; }
    // The second group is all zero where the level has a single one.
    BlockGroup FirstGroup(int level) const { return Group(VT_GROUP1, level); }
    BlockGroup SecondGroup(int level) const { return Group(VT_GROUP2, level); }

private:
    BlockGroup Group(int first, int level) const {
        const int32_t* g = m_fields + first + 3 * level;
        return {g[0], g[1], g[2]};
    }
    const int32_t* m_fields;
};

// ModeTable rows; one value per version group (1-9, 10-26, 27-40).
enum ModeRow {
    MT_NUMERIC_COUNT_BITS = 0,
    MT_ALNUM_COUNT_BITS = 1,
    MT_BYTE_COUNT_BITS = 2,
    MT_KANJI_COUNT_BITS = 3,
    MT_BYTE_TO_NUMERIC_RUN = 4,
    MT_BYTE_TO_ALNUM_RUN = 5,
    MT_ALNUM_TO_NUMERIC_RUN = 6,
    MT_LOOKAHEAD_ALNUM_START = 7,
    MT_LOOKAHEAD_DIGIT_NONALNUM = 8,
    MT_LOOKAHEAD_DIGIT_LETTER = 9,
    MT_ROWS = 10
};

extern const int32_t ModeTable[MT_ROWS][3];

inline constexpr int GROUP_FIRST_VERSION[3] = {1, 10, 27};
inline constexpr int GROUP_LAST_VERSION[3] = {9, 26, 40};
// The group of a version; 0 (no version asked for) lies in the first.
inline int VersionGroup(int version) { return version >= 27 ? 2 : version >= 10 ? 1 : 0; }

// GF(256) with x^8 + x^4 + x^3 + x^2 + 1, alpha = 2.
extern const std::array<uint8_t, 256> GfExp; // alpha^i, i = 0..254; entry 255 = 1
extern const std::array<uint8_t, 256> GfLog; // log_alpha v, v = 1..255; entry 0 = 0

// Generator polynomial for n error-correction codewords: the n exponents of
// its coefficients below the leading 1, highest degree first. Valid for
// n = 7, 10, 13, 15, 16, 17, 18, 20, 22, 24, 26, 28, 30 and even n 32..68;
// the other rows are empty.
constexpr int MAX_GENERATOR_DEGREE = 68;
extern const std::array<std::array<uint8_t, MAX_GENERATOR_DEGREE>, MAX_GENERATOR_DEGREE + 1>
    GeneratorExponents;

} // namespace qrtables
