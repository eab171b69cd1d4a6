// CQRcodeEncoder: turns one byte string (code page 932 text) into the module
// matrix of a QR Code model 2 symbol, versions 1 to 40, levels L/M/Q/H.
//
// All state lives in fixed-size members: Encode() allocates nothing and does
// no I/O, so one object can be reused or kept on the stack.
#pragma once

#include <cstdint>

class CQRcodeEncoder {
public:
    // Level numbers as used in m_level, the table columns and Encode().
    enum { LEVEL_L = 0, LEVEL_M = 1, LEVEL_Q = 2, LEVEL_H = 3 };

    static constexpr int MAX_VERSION = 40;
    static constexpr int MAX_SIZE = 177; // modules per side, version 40
    static constexpr int MAX_DATA_CODEWORDS = 2956; // version 40-L
    static constexpr int MAX_CODEWORDS = 3706; // version 40
    static constexpr int MAX_DATA_BITS = MAX_DATA_CODEWORDS * 8;
    // The scratch block of one Reed-Solomon division: the data codewords of
    // the longest block (123, the second group of versions 27 and up at level
    // L) and one more, which the division's shifting reads past the data.
    static constexpr int WORK_SIZE = 124;

    // Flags carried by each byte of m_modules while the matrix is built.
    static constexpr uint8_t MOD_FUNCTION = 0x20;
    static constexpr uint8_t MOD_FUNCTION_DARK = 0x10;
    static constexpr uint8_t MOD_DATA = 0x02;
    static constexpr uint8_t MOD_MASKED = 0x01;

    // Segment modes, in the order of the mode rows of ModeTable.
    enum Mode { MODE_NUMERIC = 0, MODE_ALPHANUMERIC = 1, MODE_BYTE = 2, MODE_KANJI = 3 };

    // What the text's bytes are. The caller knows it (the edge that converted
    // the text); the encoder never guesses. A marked symbol starts with an ECI
    // header naming the character set, so that readers need not guess either.
    enum Charset {
        CHARSET_CP932 = 0, // Shift_JIS bytes, no ECI
        CHARSET_CP932_MARKED = 1, // Shift_JIS bytes after ECI 000020
        CHARSET_UTF8 = 2, // UTF-8 bytes after ECI 000026, never in kanji mode
    };
    static constexpr int ECI_SHIFT_JIS = 20;
    static constexpr int ECI_UTF8 = 26;

    // Encodes text[0..length) (length <= 0: up to the first zero byte).
    // level 0..3; requestedVersion 0 (smallest) or 1..40; allowLarger 1 lets a
    // too-small requested version grow; mask 0..7 forces a mask, -1 chooses.
    // Returns 1 on success, 0 on failure (empty, too long, version too small).
    // Arguments outside those ranges are rejected with 0.
    int Encode(int level, int requestedVersion, int allowLarger, int mask, const uint8_t* text, int length) {
        return Encode(level, requestedVersion, allowLarger, mask, text, length, CHARSET_CP932);
    }
    int Encode(int level, int requestedVersion, int allowLarger, int mask, const char* text, int length) {
        return Encode(level, requestedVersion, allowLarger, mask, reinterpret_cast<const uint8_t*>(text),
                      length, CHARSET_CP932);
    }
    // The same for bytes of the given character set.
    int Encode(int level, int requestedVersion, int allowLarger, int mask, const uint8_t* text, int length,
               Charset charset);
    int Encode(int level, int requestedVersion, int allowLarger, int mask, const char* text, int length,
               Charset charset) {
        return Encode(level, requestedVersion, allowLarger, mask, reinterpret_cast<const uint8_t*>(text),
                      length, charset);
    }

    // Module (x, y) of the finished 0/1 matrix: 1 dark, 0 light.
    int Module(int x, int y) const { return m_modules[x][y]; }
    // The bits the text takes in the finished stream (headers, segments and
    // terminator; not the pad codewords after them).
    int DataBits() const { return m_bitCount; }

    // --- state, in this order ---
    // The order is the one the encoder's object was laid out in from the
    // start (results first, then the matrix, the bit stream, the codewords and
    // the scratch block); nothing depends on it but the object's size, which
    // the allocation test keeps in view. What Encode leaves to be read:
    int32_t m_level;
    int32_t m_version;
    int32_t m_mask;
    int32_t m_size;

private:
    // The rest is the pipeline's own; its tests reach it through
    // CQRcodeEncoderSteps (tests/encoder/EncoderSteps.h).
    friend struct CQRcodeEncoderSteps;

    uint8_t m_modules[MAX_SIZE][MAX_SIZE]; // [x][y]: column x, row y
    int32_t m_bitCount;
    uint8_t m_data[MAX_DATA_CODEWORDS];
    int32_t m_totalCodewords;
    uint8_t m_codewords[MAX_CODEWORDS];
    uint8_t m_work[WORK_SIZE];
    // Set by Encode from its charset: the ECI designator written first (0: none)
    // and whether byte pairs may go into kanji segments.
    int32_t m_eci = 0;
    bool m_bKanjiMode = true;

    // --- the steps ---
    // Bit stream (data analysis and segmentation).
    void AppendBits(unsigned value, int count);
    int CountRun(const uint8_t* text, int position, int remaining, Mode kind) const;
    Mode ChooseMode(const uint8_t* text, int position, int remaining, int group) const;
    // One segment: where the segment of that mode starting at position ends
    // (one past its last byte), then its indicator, count and data bits.
    int SegmentEnd(const uint8_t* text, int position, int length, Mode mode, int group) const;
    // A kanji pair at k with both bytes inside the text, where kanji mode is on.
    bool KanjiAt(const uint8_t* text, int k, int length) const;
    void AppendSegment(const uint8_t* text, int position, int end, Mode mode, int group);
    int EncodeBitStream(const uint8_t* text, int length, int group);
    int SelectVersion(int requestedVersion, const uint8_t* text, int length);
    void AppendTerminatorAndPad();

    // Error correction and interleaving.
    static void ComputeEcc(uint8_t* work, int dataCount, int eccCount);
    void InterleaveCodewords();

    // Matrix.
    void BuildMatrix();
    void PlaceFunctionPatterns();
    void PlaceFinder(int x0, int y0);
    void PlaceAlignment(int cx, int cy);
    void PlaceVersionInfo();
    void PlaceCodewords();

    // Masking and format information.
    void ApplyMask(int mask);
    int Penalty() const; // module by module, over the flag matrix
    // The score Penalty() would give after ApplyMask(m), for m = 0..7, computed
    // on packed rows and columns; and the mask with the lowest one.
    void MaskPenalties(int scores[8]) const;
    int ChooseMask() const;
    void PlaceFormatInfo(int mask);
    void FinishMatrix();

    bool IsDark(int x, int y) const { return (m_modules[x][y] & (MOD_FUNCTION_DARK | MOD_MASKED)) != 0; }
};
