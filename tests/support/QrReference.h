// Reference facts of QR Code model 2 (ISO/IEC 18004), written from the
// standard's tables and definitions for use as test oracles. Nothing here
// uses the product's encoder, so checks built on it are independent of it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace qroracle {

// Level numbers as the product uses them: 0 L, 1 M, 2 Q, 3 H.
enum Level { LEVEL_L = 0, LEVEL_M = 1, LEVEL_Q = 2, LEVEL_H = 3 };
char LevelLetter(int level); // 'L', 'M', 'Q', 'H'; '?' otherwise

// A square matrix of modules, 1 dark and 0 light, addressed (x column, y row).
struct ModuleMatrix {
    int size = 0;
    std::vector<uint8_t> dark; // row-major: y * size + x

    ModuleMatrix() = default;
    explicit ModuleMatrix(int n) : size(n), dark(static_cast<size_t>(n) * n, 0) {}
    int at(int x, int y) const { return dark[static_cast<size_t>(y) * size + x]; }
    void set(int x, int y, int v) { dark[static_cast<size_t>(y) * size + x] = v ? 1 : 0; }
};

// Copies a matrix from any accessor module(x, y) that yields non-zero for dark.
template <class Accessor>
ModuleMatrix MakeMatrix(int size, Accessor module) {
    ModuleMatrix m(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) m.set(x, y, module(x, y) != 0);
    return m;
}

// --- symbol capacity --------------------------------------------------------

enum class Mode { Numeric, Alphanumeric, Byte, Kanji };

inline const char* ModeName(Mode mode) {
    switch (mode) {
    case Mode::Numeric: return "Numeric";
    case Mode::Alphanumeric: return "Alphanumeric";
    case Mode::Byte: return "Byte";
    case Mode::Kanji: return "Kanji";
    }
    return "Unknown";
}
inline void PrintTo(Mode mode, std::ostream* os) { *os << ModeName(mode); }

int TotalCodewords(int version); // data + error correction
int EccCodewordsPerBlock(int version, int level);
int BlockCount(int version, int level);
int DataCodewords(int version, int level);
int CharacterCountBits(Mode mode, int version);
// Bits of one segment (mode indicator, count, data) of `count` characters
// (kanji: characters, i.e. byte pairs).
int SegmentBits(Mode mode, int count, int version);
// Most characters a single-segment text of this mode can hold at the version
// and level.
int MaxCharacters(Mode mode, int version, int level);
// Smallest version (1..40) holding a single-segment text of `count`
// characters at the level, or 0 when none does.
int SmallestVersion(Mode mode, int count, int level);

// --- format and version information -----------------------------------------

// The 15-bit format word for a level and mask, after the XOR mask 0x5412.
uint16_t FormatWord(int level, int mask);
// The 18-bit version word (6 version bits and 12 BCH bits), versions 7..40.
uint32_t VersionWord(int version);

struct FormatInfo {
    int level; // product numbering: 0 L, 1 M, 2 Q, 3 H
    int mask; // 0..7
    bool operator==(const FormatInfo&) const = default;
};
inline void PrintTo(const FormatInfo& f, std::ostream* os) {
    *os << "level " << LevelLetter(f.level) << ", mask " << f.mask;
}

// The raw 15 bits of each copy as placed in the matrix (bit 0 first).
std::array<uint16_t, 2> ReadFormatBits(const ModuleMatrix& m);
// Decodes one 15-bit word; only exact code words are accepted.
std::optional<FormatInfo> DecodeFormatWord(uint16_t word);
// Level and mask when both copies are exact code words and agree.
std::optional<FormatInfo> ReadFormatInfo(const ModuleMatrix& m);
// The raw 18 bits of each copy (bottom-left, top-right); symbols of size 45 up.
std::array<uint32_t, 2> ReadVersionBits(const ModuleMatrix& m);
// Version when both copies are exact code words, agree and fit the size.
std::optional<int> ReadVersionInfo(const ModuleMatrix& m);
// Whether the matrix holds the dark module at (8, size - 8).
bool HasDarkModule(const ModuleMatrix& m);

} // namespace qroracle
