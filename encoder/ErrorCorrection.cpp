// Reed-Solomon error correction over GF(256) and the interleaving of data and
// error-correction codewords across the blocks of the symbol.
#include "encoder/QRTables.h"
#include "encoder/QRcodeEncoder.h"

#include <cstring>

using namespace qrtables;

namespace {

// alpha^i for i = 0 .. 508: a log plus a generator exponent needs no mod 255.
struct ExpTwice {
    uint8_t of[510];
};

constexpr ExpTwice MakeExpTwice() {
    ExpTwice t{};
    unsigned v = 1;
    for (int i = 0; i < 510; ++i) {
        t.of[i] = static_cast<uint8_t>(v);
        v <<= 1;
        if (v & 0x100) v ^= 0x11D;
    }
    return t;
}

constexpr ExpTwice EXP_TWICE = MakeExpTwice();

} // namespace

// Divides the block (first dataCount bytes, the rest of the area zero) times
// x^eccCount by the generator polynomial, one step per data codeword, in place.
void CQRcodeEncoder::ComputeEcc(uint8_t* work, int dataCount, int eccCount) {
    const uint8_t* gen = GeneratorExponents[eccCount].data();
    const int span = dataCount > eccCount ? dataCount : eccCount;
    for (int step = 0; step < dataCount; ++step) {
        const uint8_t c = work[0];
        if (c == 0) {
            // Moving the whole area matters when there is more error correction
            // than data: the remainder part shifts too.
            std::memmove(work, work + 1, span);
            continue;
        }
        const uint8_t* exp = EXP_TWICE.of + GfLog[c];
        for (int j = 0; j < eccCount; ++j) work[j] = work[j + 1] ^ exp[gen[j]];
        if (dataCount > eccCount) std::memmove(work + eccCount, work + eccCount + 1, dataCount - eccCount);
    }
}

void CQRcodeEncoder::InterleaveCodewords() {
    const VersionRecord record(m_version);
    const BlockGroup first = record.FirstGroup(m_level);
    const int b1 = first.blocks;
    const int d1 = first.dataCodewords;
    const int b2 = record.SecondGroup(m_level).blocks;
    const int d2 = d1 + 1;
    const int blocks = b1 + b2;
    const int ecc = first.EccPerBlock();
    const int dataTotal = record.DataCodewords(m_level);

    // Every position of m_codewords is written below, so it is not cleared.
    m_totalCodewords = record.TotalCodewords();

    const uint8_t* data = m_data;
    for (int j = 0; j < blocks; ++j) {
        const bool second = j >= b1;
        const int count = second ? d2 : d1;
        for (int i = 0; i < d1; ++i) m_codewords[blocks * i + j] = data[i];
        if (second) m_codewords[blocks * d1 + (j - b1)] = data[d1];

        // The division reads the area up to one byte past the larger count.
        std::memcpy(m_work, data, count);
        std::memset(m_work + count, 0, (count > ecc ? count : ecc) + 1 - count);
        ComputeEcc(m_work, count, ecc);
        for (int i = 0; i < ecc; ++i) m_codewords[dataTotal + blocks * i + j] = m_work[i];
        data += count;
    }
}
