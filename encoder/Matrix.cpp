// The module matrix: function patterns, version information and the zig-zag
// placement of the codeword bits.
#include "encoder/QRTables.h"
#include "encoder/QRcodeEncoder.h"

#include <cstring>

using namespace qrtables;

namespace {
// One number per pattern row, highest bit at the left: 93 is 1011101, so dark, light, three dark,
// light, dark.
constexpr uint8_t FINDER_ROWS[7] = {127, 65, 93, 93, 93, 65, 127};
constexpr uint8_t ALIGNMENT_ROWS[5] = {31, 17, 21, 17, 31};
constexpr unsigned VERSION_GENERATOR = 0x1F25;
} // namespace

// Codewords go only where no function flag is set, so the patterns come first. ChooseMask scores
// with the format modules still reserved as light; PlaceFormatInfo then needs the final mask
// number. FinishMatrix replaces the flags the other steps read, so it is last.
void CQRcodeEncoder::BuildMatrix() {
    // Only the symbol's own s x s area is ever read, so only that is cleared.
    for (int x = 0; x < m_size; ++x) std::memset(m_modules[x], 0, m_size);
    PlaceFunctionPatterns();
    PlaceCodewords();
    if (m_mask < 0) m_mask = ChooseMask();
    ApplyMask(m_mask);
    PlaceFormatInfo(m_mask);
    FinishMatrix();
}

void CQRcodeEncoder::PlaceFinder(int x0, int y0) {
    for (int i = 0; i < 7; ++i)
        for (int j = 0; j < 7; ++j)
            m_modules[x0 + j][y0 + i] =
                MOD_FUNCTION | (((FINDER_ROWS[i] >> (6 - j)) & 1) ? MOD_FUNCTION_DARK : 0);
}

void CQRcodeEncoder::PlaceAlignment(int cx, int cy) {
    // Drops the centres (s - 7, 6) and (6, s - 7), which lie inside finder patterns.
    if (m_modules[cx][cy] & MOD_FUNCTION) return;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
            m_modules[cx - 2 + j][cy - 2 + i] =
                MOD_FUNCTION | (((ALIGNMENT_ROWS[i] >> (4 - j)) & 1) ? MOD_FUNCTION_DARK : 0);
}

void CQRcodeEncoder::PlaceVersionInfo() {
    const int s = m_size;
    // The division clears bits 17 to 12 and leaves a 12-bit remainder, so the sum below joins both
    // parts: version 7 gives 0x7000 + 0xC94 = 0x7C94.
    unsigned r = static_cast<unsigned>(m_version) << 12;
    for (int i = 0; i < 6; ++i)
        if (r & (1u << (17 - i))) r ^= VERSION_GENERATOR << (5 - i);
    const unsigned code = (static_cast<unsigned>(m_version) << 12) + r;
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 3; ++j) {
            const uint8_t m = MOD_FUNCTION | (((code >> (3 * i + j)) & 1) ? MOD_FUNCTION_DARK : 0);
            m_modules[i][s - 11 + j] = m;
            m_modules[s - 11 + j][i] = m;
        }
}

void CQRcodeEncoder::PlaceFunctionPatterns() {
    const int s = m_size;
    PlaceFinder(0, 0);
    PlaceFinder(s - 7, 0);
    PlaceFinder(0, s - 7);

    for (int i = 0; i < 8; ++i) { // separators
        m_modules[7][i] = m_modules[i][7] = MOD_FUNCTION;
        m_modules[s - 8 + i][7] = m_modules[s - 8][i] = MOD_FUNCTION;
        m_modules[7][s - 8 + i] = m_modules[i][s - 8] = MOD_FUNCTION;
    }
    // Also covers (8, 6) and (6, 8), which the timing loop below sets dark.
    for (int i = 0; i <= 8; ++i) m_modules[8][i] = m_modules[i][8] = MOD_FUNCTION; // format reserve
    for (int i = 0; i < 8; ++i) m_modules[8][s - 8 + i] = m_modules[s - 8 + i][8] = MOD_FUNCTION;

    if (m_version >= 7) PlaceVersionInfo();

    const VersionRecord record(m_version);
    const int count = record.AlignmentCount();
    for (int ia = 0; ia < count; ++ia) {
        const int a = record.AlignmentCoordinate(ia);
        PlaceAlignment(a, 6);
        PlaceAlignment(6, a);
        for (int ib = 0; ib < count; ++ib) PlaceAlignment(a, record.AlignmentCoordinate(ib));
    }

    // Drawn after the alignment patterns, because timing flags would make PlaceAlignment skip the
    // centres on row and column 6.
    for (int i = 8; i <= s - 9; ++i) { // timing
        const uint8_t m = MOD_FUNCTION | (i % 2 == 0 ? MOD_FUNCTION_DARK : 0);
        m_modules[i][6] = m;
        m_modules[6][i] = m;
    }
}

void CQRcodeEncoder::PlaceCodewords() {
    const int s = m_size;
    // Starts outside the symbol so that the first step runs into the turn below, which pulls x and
    // y back to s - 1 and sends dy upward.
    int x = s, y = s - 1, dx = 1, dy = 1;
    // Modules left over after the last codeword stay 0 and are masked like data.
    for (int c = 0; c < m_totalCodewords; ++c) {
        const unsigned cw = m_codewords[c];
        for (int b = 7; b >= 0; --b) {
            do {
                x += dx;
                dx = -dx;
                if (dx < 0) {
                    y += dy;
                    if (y < 0 || y == s) {
                        y = y < 0 ? 0 : s - 1;
                        dy = -dy;
                        x -= 2;
                        // Column 6 holds only function modules, so the column pair 8, 7 is
                        // followed by 5, 4.
                        if (x == 6) x = 5;
                    }
                }
            } while (m_modules[x][y] & MOD_FUNCTION);
            m_modules[x][y] = ((cw >> b) & 1) ? MOD_DATA : 0;
        }
    }
}
