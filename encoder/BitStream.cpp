// Data analysis and the bit stream: an ECI header where the character set is
// marked, segmentation into numeric, alphanumeric, 8-bit byte and kanji
// segments, version choice, terminator and pad codewords.
#include "encoder/QRTables.h"
#include "encoder/QRcodeEncoder.h"

#include <cstring>

using namespace qrtables;

namespace {

// Indexed by Mode, as is COUNT_WIDTH_ROW: numeric, alphanumeric, byte, kanji. Both depend on the
// enumerators keeping that order.
constexpr int MODE_INDICATOR[4] = {0x1, 0x2, 0x4, 0x8};
constexpr int ECI_INDICATOR = 0x7;
constexpr int ECI_DESIGNATOR_BITS = 8; // one byte holds every designator below 128
constexpr int COUNT_WIDTH_ROW[4] = {MT_NUMERIC_COUNT_BITS, MT_ALNUM_COUNT_BITS, MT_BYTE_COUNT_BITS,
                                    MT_KANJI_COUNT_BITS};

// Character class of every byte.
constexpr uint8_t DIGIT_CLASS = 1;
constexpr uint8_t ALNUM_CLASS = 2; // digits included

struct ByteClasses {
    uint8_t cls[256]{};
    uint8_t alnumValue[256]{};
};

constexpr ByteClasses MakeByteClasses() {
    ByteClasses t{};
    for (int b = 0; b < 256; ++b) t.alnumValue[b] = 44;
    const char* alnum = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
    for (int v = 0; alnum[v]; ++v) {
        const auto b = static_cast<uint8_t>(alnum[v]);
        t.cls[b] |= ALNUM_CLASS;
        if (v < 10) t.cls[b] |= DIGIT_CLASS;
        t.alnumValue[b] = static_cast<uint8_t>(v < 44 ? v : 44); // ':' is 44 as well
    }
    return t;
}

constexpr ByteClasses CLASSES = MakeByteClasses();

inline bool IsNumeric(uint8_t b) { return CLASSES.cls[b] & DIGIT_CLASS; }
inline bool IsAlphanumeric(uint8_t b) { return CLASSES.cls[b] & ALNUM_CLASS; }
inline int AlphanumericValue(uint8_t b) { return CLASSES.alnumValue[b]; }

// A pair whose second byte is below 0x40 would not survive the kanji
// compaction (a reader restores another pair), so it stays in byte mode.
inline bool IsKanjiPair(uint8_t b0, uint8_t b1) {
    const unsigned v = b0 * 256u + b1;
    return b1 >= 0x40 && ((v >= 0x8140 && v <= 0x9FFC) || (v >= 0xE040 && v <= 0xEBBF));
}

inline unsigned KanjiValue(unsigned v) {
    // Each range is moved down so that the second follows the first, then packed with 0xC0 values
    // per lead byte. For 0x8ABF, taking off 0x8140 leaves 0x097F, and 9 * 192 + 127 = 1855. The
    // highest pair, 0xEBBF, gives 42 * 192 + 127 = 8191, which just fits the 13 bits AppendSegment
    // writes.
    const unsigned r = (v - (v <= 0x9FFC ? 0x8140u : 0xC140u)) & 0xFFFF;
    return (r >> 8) * 0xC0 + (r & 0xFF);
}

// Whether the run of bytes of the class starting at k reaches the threshold;
// stops counting there, so long texts are never rescanned.
inline bool RunReaches(const uint8_t* text, int k, int length, uint8_t classBit, int threshold) {
    // Clipped to the text: with 4 bytes left and a threshold of 6, at most four are checked and
    // the last line still answers no.
    const int end = length - k < threshold ? length : k + threshold;
    for (int i = k; i < end; ++i)
        if (!(CLASSES.cls[text[i]] & classBit)) return false;
    return length - k >= threshold;
}

} // namespace

bool CQRcodeEncoder::KanjiAt(const uint8_t* text, int k, int length) const {
    // A lead byte at the very end of the text makes no pair and is left to byte mode.
    return m_bKanjiMode && k + 1 < length && IsKanjiPair(text[k], text[k + 1]);
}

void CQRcodeEncoder::AppendBits(unsigned value, int count) {
    // -1 is sticky: once a stream is too long, later calls change nothing until EncodeBitStream
    // starts again from 0. The loops in AppendSegment test it to stop early.
    if (m_bitCount < 0 || m_bitCount + count > MAX_DATA_BITS) {
        m_bitCount = -1;
        return;
    }
    if (count <= 0) return;
    // Up to 16 bits at a bit offset of up to 7 span at most three bytes.
    const uint32_t bits = (value & 0xFFFF & ((1u << count) - 1)) << (24 - (m_bitCount & 7) - count);
    // A byte is first written when the stream reaches it, with its later bits
    // 0, so the buffer is never cleared beforehand.
    const int firstByte = m_bitCount >> 3;
    const int lastByte = (m_bitCount + count - 1) >> 3;
    uint8_t* out = m_data + firstByte;
    // Bits already in a partly filled byte are kept. Eight bits of 0x41 at bit offset 4 add 0x04
    // to this byte and put 0x10 in the next.
    out[0] = static_cast<uint8_t>(((m_bitCount & 7) ? out[0] : 0) | (bits >> 16));
    if (lastByte > firstByte) out[1] = static_cast<uint8_t>(bits >> 8);
    if (lastByte > firstByte + 1) out[2] = static_cast<uint8_t>(bits);
    m_bitCount += count;
}

int CQRcodeEncoder::CountRun(const uint8_t* text, int position, int remaining, Mode kind) const {
    const uint8_t* p = text + position;
    int n = 0;
    switch (kind) {
    case MODE_NUMERIC:
        while (n < remaining && IsNumeric(p[n])) ++n;
        break;
    case MODE_ALPHANUMERIC:
        while (n < remaining && IsAlphanumeric(p[n])) ++n;
        break;
    case MODE_KANJI:
        while (n + 1 < remaining && KanjiAt(p, n, remaining)) n += 2;
        // Steps by pairs, so the result is in bytes, twice the number of characters.
        break;
    case MODE_BYTE: n = remaining; break;
    }
    return n;
}

// Looks ahead without consuming anything. A kanji pair decides at once, and any other
// non-alphanumeric first byte means byte mode. Otherwise windows from ModeTable decide: a
// non-alphanumeric byte inside the window gives byte mode, and after a leading digit a nearby
// letter gives alphanumeric.
CQRcodeEncoder::Mode CQRcodeEncoder::ChooseMode(const uint8_t* text, int position, int remaining,
                                                int group) const {
    const uint8_t* p = text + position;
    if (KanjiAt(p, 0, remaining)) return MODE_KANJI;
    if (!IsAlphanumeric(p[0])) return MODE_BYTE;
    auto anyNonAlnum = [&](int lookAhead) {
        // The window is cut at the end of the text, which does not itself count against the run: a
        // final '12' stays numeric.
        const int n = lookAhead < remaining ? lookAhead : remaining;
        for (int i = 0; i < n; ++i)
            if (!IsAlphanumeric(p[i])) return true;
        return false;
    };
    if (!IsNumeric(p[0]))
        return anyNonAlnum(ModeTable[MT_LOOKAHEAD_ALNUM_START][group]) ? MODE_BYTE : MODE_ALPHANUMERIC;
    if (anyNonAlnum(ModeTable[MT_LOOKAHEAD_DIGIT_NONALNUM][group])) return MODE_BYTE;
    const int lookLetter = ModeTable[MT_LOOKAHEAD_DIGIT_LETTER][group];
    const int n = lookLetter < remaining ? lookLetter : remaining;
    for (int i = 0; i < n; ++i)
        if (IsAlphanumeric(p[i]) && !IsNumeric(p[i])) return MODE_ALPHANUMERIC;
    return MODE_NUMERIC;
}

// Returns the position just after the segment. It decides only where the mode stops;
// EncodeBitStream asks ChooseMode what follows.
int CQRcodeEncoder::SegmentEnd(const uint8_t* text, int position, int length, Mode mode, int group) const {
    int k = position;
    switch (mode) {
    case MODE_BYTE: {
        const int toNumeric = ModeTable[MT_BYTE_TO_NUMERIC_RUN][group];
        const int toAlnum = ModeTable[MT_BYTE_TO_ALNUM_RUN][group];
        for (; k < length; ++k) {
            if (KanjiAt(text, k, length)) break;
            // Runs are only worth counting where one starts.
            if (IsAlphanumeric(text[k]) && (k == position || !IsAlphanumeric(text[k - 1]) ||
                                            (IsNumeric(text[k]) && !IsNumeric(text[k - 1])))) {
                if (RunReaches(text, k, length, DIGIT_CLASS, toNumeric)) break;
                if (RunReaches(text, k, length, ALNUM_CLASS, toAlnum)) break;
            }
        }
        break;
    }
    case MODE_ALPHANUMERIC: {
        const int toNumeric = ModeTable[MT_ALNUM_TO_NUMERIC_RUN][group];
        for (; k < length; ++k) {
            if (KanjiAt(text, k, length) || !IsAlphanumeric(text[k])) break;
            if (IsNumeric(text[k]) && (k == position || !IsNumeric(text[k - 1])) &&
                RunReaches(text, k, length, DIGIT_CLASS, toNumeric))
                break;
        }
        break;
    }
    case MODE_NUMERIC:
        while (k < length && !KanjiAt(text, k, length) && IsNumeric(text[k])) ++k;
        break;
    case MODE_KANJI: k = position + CountRun(text, position, length - position, MODE_KANJI); break;
    }
    // In byte mode a long run can start at position itself, where the loop breaks at once; that
    // segment then takes one byte.
    return k == position ? k + 1 : k; // every mode choice opens a non-empty segment; never stall
}

void CQRcodeEncoder::AppendSegment(const uint8_t* text, int position, int end, Mode mode, int group) {
    const int count = end - position;
    // A segment is the mode indicator, a count whose width depends on the version group, then the
    // data.
    AppendBits(MODE_INDICATOR[mode], 4);
    const int widthBits = ModeTable[COUNT_WIDTH_ROW[mode]][group];
    switch (mode) {
    case MODE_BYTE:
        AppendBits(count, widthBits);
        for (int i = position; i < end && m_bitCount != -1; ++i) AppendBits(text[i], 8);
        break;
    case MODE_ALPHANUMERIC: {
        AppendBits(count, widthBits);
        int i = position;
        // 'AC' goes as 45 * 10 + 12 = 462. The largest pair value, 45 * 44 + 44 = 2024, still fits
        // 11 bits.
        for (; i + 1 < end && m_bitCount != -1; i += 2)
            AppendBits(45 * AlphanumericValue(text[i]) + AlphanumericValue(text[i + 1]), 11);
        if (i < end) AppendBits(AlphanumericValue(text[i]), 6);
        break;
    }
    case MODE_NUMERIC: {
        AppendBits(count, widthBits);
        int i = position;
        // '12345' goes as 123 in 10 bits and 45 in 7; a single digit left over takes 4.
        for (; i + 2 < end && m_bitCount != -1; i += 3)
            AppendBits((text[i] - '0') * 100 + (text[i + 1] - '0') * 10 + (text[i + 2] - '0'), 10);
        if (end - i == 2)
            AppendBits((text[i] - '0') * 10 + (text[i + 1] - '0'), 7);
        else if (end - i == 1)
            AppendBits(text[i] - '0', 4);
        break;
    }
    case MODE_KANJI:
        // The count is in characters, not bytes.
        AppendBits(count / 2, widthBits);
        for (int i = position; i < end && m_bitCount != -1; i += 2)
            AppendBits(KanjiValue(text[i] * 256u + text[i + 1]), 13);
        break;
    }
}

// Encodes the whole text with the count widths of one group. Returns 0 when the stream outgrows
// MAX_DATA_BITS, otherwise 1 with the stream in m_data, still without terminator and padding.
int CQRcodeEncoder::EncodeBitStream(const uint8_t* text, int length, int group) {
    m_bitCount = 0;
    if (m_eci != 0) {
        AppendBits(ECI_INDICATOR, 4);
        AppendBits(static_cast<unsigned>(m_eci), ECI_DESIGNATOR_BITS);
    }
    int p = 0;
    Mode mode = ChooseMode(text, 0, length, group);
    while (p < length && m_bitCount != -1) {
        const int end = SegmentEnd(text, p, length, mode, group);
        AppendSegment(text, p, end, mode, group);
        p = end;
        // whichever condition ended the segment, the next mode is chosen afresh
        if (p < length) mode = ChooseMode(text, p, length - p, group);
    }
    return m_bitCount != -1;
}

int CQRcodeEncoder::SelectVersion(int requestedVersion, const uint8_t* text, int length) {
    // Count widths change with the group, so the text is encoded anew for each group until one has
    // a version large enough. requestedVersion only picks the first group tried. On success m_data
    // holds the stream for the group of the returned version; 0 means nothing fits.
    for (int g = VersionGroup(requestedVersion); g <= 2; ++g) {
        if (!EncodeBitStream(text, length, g)) continue;
        // Rounded up to whole codewords: 33 bits need 5.
        const int need = (m_bitCount + 7) / 8;
        for (int v = GROUP_FIRST_VERSION[g]; v <= GROUP_LAST_VERSION[g]; ++v)
            if (VersionRecord(v).DataCodewords(m_level) >= need) return v;
    }
    return 0;
}

void CQRcodeEncoder::AppendTerminatorAndPad() {
    const int cap = VersionRecord(m_version).DataCodewords(m_level);
    const int room = cap * 8 - m_bitCount;
    // The terminator is four zero bits, or fewer when less room is left.
    const int t = room < 4 ? room : 4;
    if (t > 0) AppendBits(0, t);
    // Starts at the first untouched byte; the rest of a partly filled one is already 0 from
    // AppendBits. With 16 codewords and a stream of 52 bits, the terminator makes 56, and bytes 7
    // to 15 get 236, 17, 236 and so on.
    for (int i = (m_bitCount + 7) / 8, pad = 0; i < cap; ++i, pad ^= 1) m_data[i] = pad ? 17 : 236;
}
