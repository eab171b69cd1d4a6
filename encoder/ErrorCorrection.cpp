// Reed-Solomon error correction over GF(256) and the interleaving of data and
// error-correction codewords across the blocks of the symbol.
#include "QRTables.h"
#include "QRcodeEncoder.h"

#include <cstring>

using namespace qrtables;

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
        const int e = GfLog[c];
        for (int j = 0; j < eccCount; ++j) {
            int k = e + gen[j];
            if (k >= 255) k -= 255;
            work[j] = work[j + 1] ^ GfExp[k];
        }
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

    m_totalCodewords = record.TotalCodewords();
    std::memset(m_codewords, 0, m_totalCodewords);

    const uint8_t* data = m_data;
    for (int j = 0; j < blocks; ++j) {
        const bool second = j >= b1;
        const int count = second ? d2 : d1;
        for (int i = 0; i < d1; ++i) m_codewords[blocks * i + j] = data[i];
        if (second) m_codewords[blocks * d1 + (j - b1)] = data[d1];

        std::memset(m_work, 0, sizeof m_work);
        std::memcpy(m_work, data, count);
        ComputeEcc(m_work, count, ecc);
        for (int i = 0; i < ecc; ++i) m_codewords[dataTotal + blocks * i + j] = m_work[i];
        data += count;
    }
}
