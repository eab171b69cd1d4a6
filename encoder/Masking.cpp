// Masks, the penalty score, format information and the final 0/1 matrix.
//
// Penalty() walks the flag matrix module by module; it is the reference. The
// automatic choice scores all eight masks on packed bit rows and columns
// instead (word operations for runs, 2 x 2 blocks and finder-like patterns),
// with exactly the same scores, because that is most of an encode's work.
// The columns are packed eight modules per load and transposed into rows as
// 64 x 64 bit blocks; small symbols put two lines into one word.
#include "encoder/QRcodeEncoder.h"

#include <bit>
#include <cstring>

namespace {

constexpr bool MaskCondition(int mask, int i, int j) {
    switch (mask) {
    case 0: return (i + j) % 2 == 0;
    case 1: return i % 2 == 0;
    case 2: return j % 3 == 0;
    case 3: return (i + j) % 3 == 0;
    case 4: return (i / 2 + j / 3) % 2 == 0;
    case 5: return (i * j) % 2 + (i * j) % 3 == 0;
    case 6: return ((i * j) % 2 + (i * j) % 3) % 2 == 0;
    default: return ((i + j) % 2 + (i * j) % 3) % 2 == 0;
    }
}

// Penalty weights: a run of RUN_LENGTH or more modules of one colour adds
// RUN_BASE plus one per module beyond RUN_LENGTH; each 2 x 2 block of one
// colour adds BLOCK_WEIGHT; each finder-like pattern FINDER_WEIGHT; and every
// full BALANCE_STEP percent that the light share lies off 50 % adds
// BALANCE_WEIGHT.
constexpr int RUN_LENGTH = 5;
constexpr int RUN_BASE = 3;
constexpr int BLOCK_WEIGHT = 3;
constexpr int FINDER_WEIGHT = 40;
constexpr int BALANCE_STEP = 5;
constexpr int BALANCE_WEIGHT = 10;

constexpr int BalancePenalty(int light, int total) {
    const int q = 100 * light / total;
    const int off = q > 50 ? q - 50 : 50 - q;
    return off / BALANCE_STEP * BALANCE_WEIGHT;
}

constexpr unsigned FORMAT_GENERATOR = 0x537;
constexpr unsigned FORMAT_XOR = 0x5412;
constexpr unsigned LEVEL_BITS[4] = {1, 0, 3, 2}; // L, M, Q, H

// ---- packed evaluation ----------------------------------------------------

// Counting bits is the inner operation of the scoring. The baseline x86-64
// target has no popcnt instruction, so the scoring is also built for CPUs that
// have it, and the loader picks the clone that fits.
#if defined(__GNUC__) && defined(__x86_64__) && !defined(__POPCNT__) && !defined(__clang__) && \
    !defined(__SANITIZE_THREAD__) && !defined(_WIN32) // the clones need ELF's ifunc
#define MOSAIKON_SCORING_CLONES __attribute__((target_clones("popcnt", "default")))
#else
#define MOSAIKON_SCORING_CLONES
#endif
#define MOSAIKON_INLINE inline __attribute__((always_inline))

MOSAIKON_INLINE int PopCount(uint64_t x) { return std::popcount(x); }

// A row (or column) of up to 64 * W modules, bit k = module k, 1 = dark.
template <int W>
struct Bits {
    uint64_t w[W];

    MOSAIKON_INLINE Bits operator&(const Bits& o) const {
        Bits r;
        for (int i = 0; i < W; ++i) r.w[i] = w[i] & o.w[i];
        return r;
    }
    MOSAIKON_INLINE Bits operator|(const Bits& o) const {
        Bits r;
        for (int i = 0; i < W; ++i) r.w[i] = w[i] | o.w[i];
        return r;
    }
    MOSAIKON_INLINE Bits operator^(const Bits& o) const {
        Bits r;
        for (int i = 0; i < W; ++i) r.w[i] = w[i] ^ o.w[i];
        return r;
    }
    MOSAIKON_INLINE Bits operator~() const {
        Bits r;
        for (int i = 0; i < W; ++i) r.w[i] = ~w[i];
        return r;
    }
    // bit k of the result = bit k + n of this (0 < n < 64)
    MOSAIKON_INLINE Bits Down(int n) const {
        Bits r;
        for (int i = 0; i < W; ++i) r.w[i] = (w[i] >> n) | (i + 1 < W ? w[i + 1] << (64 - n) : 0);
        return r;
    }
    // bit k of the result = bit k - 1 of this
    MOSAIKON_INLINE Bits UpOne() const {
        Bits r;
        for (int i = 0; i < W; ++i) r.w[i] = (w[i] << 1) | (i > 0 ? w[i - 1] >> 63 : 0);
        return r;
    }
    MOSAIKON_INLINE int Count() const {
        int n = 0;
        for (int i = 0; i < W; ++i) n += PopCount(w[i]);
        return n;
    }
};

template <int W>
MOSAIKON_INLINE Bits<W> LowBits(int n) { // bits 0 .. n-1
    Bits<W> r{};
    for (int i = 0; i < W; ++i) {
        const int lo = 64 * i;
        r.w[i] = n >= lo + 64 ? ~uint64_t{0} : n <= lo ? 0 : (uint64_t{1} << (n - lo)) - 1;
    }
    return r;
}

// Mask patterns along a line, by mask and by the phase (index mod 12) of the
// line. Rows (fixed i, bits over j) and columns (fixed j, bits over i) differ
// for the masks that are not symmetric.
struct MaskLines {
    uint64_t row[8][12][3];
    uint64_t col[8][12][3];
};

constexpr MaskLines MakeMaskLines() {
    MaskLines t{};
    for (int m = 0; m < 8; ++m)
        for (int phase = 0; phase < 12; ++phase)
            for (int k = 0; k < 192; ++k) {
                if (MaskCondition(m, phase, k)) t.row[m][phase][k >> 6] |= uint64_t{1} << (k & 63);
                if (MaskCondition(m, k, phase)) t.col[m][phase][k >> 6] |= uint64_t{1} << (k & 63);
            }
    return t;
}

constexpr MaskLines MASK_LINES = MakeMaskLines();

// Byte b spread over eight byte lanes: bit k of b becomes bit 0 of lane k.
struct LaneSpread {
    uint64_t of[256];
    constexpr const uint64_t& operator[](uint64_t b) const { return of[b]; }
};

constexpr LaneSpread MakeLaneSpread() {
    LaneSpread t{};
    for (int b = 0; b < 256; ++b)
        for (int k = 0; k < 8; ++k)
            if (b >> k & 1) t.of[b] |= uint64_t{1} << (8 * k);
    return t;
}

constexpr LaneSpread SPREAD_TO_LANES = MakeLaneSpread();

// Runs: each window of RUN_LENGTH equal modules adds 1 and each run start adds
// RUN_BASE - 1 more, which sums to RUN_BASE + (length - RUN_LENGTH) per run.
// Finder-like: 1011101 with a light module (or the edge) on both sides, read
// as the pairs 10, 11, 10, 10 from its first module on.
template <int W>
MOSAIKON_INLINE int LineScore(const Bits<W>& r, const Bits<W>& pairValid) {
    static_assert(RUN_LENGTH == 5, "the run windows below are five modules wide");
    const Bits<W> next = r.Down(1);
    const Bits<W> eq = ~(r ^ next) & pairValid;
    const Bits<W> eq2 = eq & eq.Down(1);
    const Bits<W> w5 = eq2 & eq2.Down(2);
    const Bits<W> starts = w5 & ~eq.UpOne();
    const Bits<W> oneZero = r & ~next;
    const Bits<W> oneOne = r & next;
    const Bits<W> finder = oneZero & oneOne.Down(2) & oneZero.Down(4) & oneZero.Down(6) & ~r.UpOne();
    return w5.Count() + (RUN_BASE - 1) * starts.Count() + FINDER_WEIGHT * finder.Count();
}

template <int W>
MOSAIKON_INLINE int BlockScore(const Bits<W>& a, const Bits<W>& b, const Bits<W>& pairValid) {
    const Bits<W> same = ~(a ^ a.Down(1)) & ~(b ^ b.Down(1)) & ~(a ^ b) & pairValid;
    return BLOCK_WEIGHT * same.Count();
}

// Bit k of each byte lane of v, moved to bit 0 of the lane; flag is one bit.
constexpr uint64_t LANE_LOW_BITS = 0x0101010101010101;
MOSAIKON_INLINE uint64_t LaneFlag(uint64_t v, uint8_t flag) { return (v / flag) & LANE_LOW_BITS; }
// The low bits of the eight lanes as one byte, lane k to bit k.
MOSAIKON_INLINE uint64_t GatherLanes(uint64_t lanes) { return (lanes * 0x0102040810204080) >> 56; }

// in[x] bit y becomes out[y] bit x, for an n x n block (n = 32 or 64), in
// place; the halves of the block are swapped at ever smaller scales.
template <int N>
MOSAIKON_INLINE void TransposeBlock(uint64_t* a) {
    uint64_t m = N == 64 ? 0x00000000FFFFFFFF : (uint64_t{1} << (N / 2)) - 1;
    for (int j = N / 2; j; j >>= 1, m ^= m << j)
        for (int k = 0; k < N; k = ((k | j) + 1) & ~j) {
            const uint64_t t = ((a[k] >> j) ^ a[k | j]) & m;
            a[k | j] ^= t;
            a[k] ^= t << j;
        }
}

// Each column of the flag matrix as two bit lines: the modules that are dark
// before masking (dark function modules and 1 data bits), and the modules that
// a mask may invert (the non-function ones). m_modules is stored by column, so
// eight modules of a column are one 64-bit load.
// The flag matrix and its side, as the scoring reads them.
struct FlagMatrix {
    const uint8_t (*m_modules)[CQRcodeEncoder::MAX_SIZE];
    int m_size;
};

template <int W>
MOSAIKON_INLINE void PackColumns(const FlagMatrix& enc, Bits<W>* dark, Bits<W>* free) {
    const int s = enc.m_size;
    for (int x = 0; x < s; ++x) {
        const uint8_t* column = enc.m_modules[x];
        for (int i = 0; i < W; ++i) {
            uint64_t d = 0, f = 0;
            for (int y0 = 64 * i; y0 < 64 * i + 64 && y0 < s; y0 += 8) {
                uint64_t v = 0, lanes = LANE_LOW_BITS;
                if (y0 + 8 <= s) {
                    std::memcpy(&v, column + y0, 8);
                } else { // the last modules of the column; never read past it
                    for (int k = 0; k < s - y0; ++k) v |= uint64_t{column[y0 + k]} << (8 * k);
                    lanes >>= 8 * (y0 + 8 - s);
                }
                const uint64_t function = LaneFlag(v, CQRcodeEncoder::MOD_FUNCTION);
                const uint64_t darkLanes =
                    LaneFlag(v, CQRcodeEncoder::MOD_FUNCTION_DARK) | LaneFlag(v, CQRcodeEncoder::MOD_DATA);
                const int shift = y0 - 64 * i;
                d |= GatherLanes(darkLanes) << shift;
                f |= GatherLanes(~function & lanes) << shift;
            }
            dark[x].w[i] = d;
            free[x].w[i] = f;
        }
    }
}

// The same lines by row: the transpose of the column lines.
template <int W>
MOSAIKON_INLINE void TransposeLines(const Bits<W>* columns, Bits<W>* rows, int s) {
    uint64_t block[64];
    for (int bx = 0; bx < W; ++bx)
        for (int by = 0; by < W; ++by) {
            const int n = s - 64 * bx < 64 ? s - 64 * bx : 64;
            for (int k = 0; k < n; ++k) block[k] = columns[64 * bx + k].w[by];
            if (W == 1 && s <= 32) {
                for (int k = n; k < 32; ++k) block[k] = 0;
                TransposeBlock<32>(block);
            } else {
                for (int k = n; k < 64; ++k) block[k] = 0;
                TransposeBlock<64>(block);
            }
            const int rowsHere = s - 64 * by < 64 ? s - 64 * by : 64;
            for (int k = 0; k < rowsHere; ++k) rows[64 * by + k].w[bx] = block[k];
        }
}

template <int W>
MOSAIKON_INLINE void ScoreAllMasks(const FlagMatrix& enc, int scores[8]) {
    const int s = enc.m_size;
    using B = Bits<W>;
    B colDark[CQRcodeEncoder::MAX_SIZE], colFree[CQRcodeEncoder::MAX_SIZE];
    B rowDark[CQRcodeEncoder::MAX_SIZE], rowFree[CQRcodeEncoder::MAX_SIZE];
    PackColumns<W>(enc, colDark, colFree);
    TransposeLines<W>(colDark, rowDark, s);
    TransposeLines<W>(colFree, rowFree, s);

    const B pairValid = LowBits<W>(s - 1);
    const int total = s * s;
    for (int m = 0; m < 8; ++m) {
        int score = 0, dark = 0;
        B prev{};
        for (int y = 0; y < s; ++y) {
            B pattern;
            std::memcpy(pattern.w, MASK_LINES.row[m][y % 12], sizeof pattern.w);
            const B r = rowDark[y] ^ (pattern & rowFree[y]);
            score += LineScore(r, pairValid);
            if (y > 0) score += BlockScore(prev, r, pairValid);
            dark += r.Count();
            prev = r;
        }
        for (int x = 0; x < s; ++x) {
            B pattern;
            std::memcpy(pattern.w, MASK_LINES.col[m][x % 12], sizeof pattern.w);
            score += LineScore(colDark[x] ^ (pattern & colFree[x]), pairValid);
        }
        scores[m] = score + BalancePenalty(total - dark, total);
    }
}

// Up to version 3 (29 modules) two lines share one word, line 2k in the low
// half and line 2k + 1 in the high half, so one pass of the word scores both:
// the bits above the symbol in each half are light, which reads as the edge.
// The last line (s is odd) has the high half to itself.
constexpr int TWO_LANE_MAX_SIZE = 29;
constexpr uint64_t LOW_LANE = 0xFFFFFFFF;

MOSAIKON_INLINE uint64_t PairLanes(uint64_t low, uint64_t high) { return low | high << 32; }

MOSAIKON_INLINE void ScoreAllMasksTwoLanes(const FlagMatrix& enc, int scores[8]) {
    const int s = enc.m_size;
    using B = Bits<1>;
    B colDark[TWO_LANE_MAX_SIZE], colFree[TWO_LANE_MAX_SIZE], rowDark[TWO_LANE_MAX_SIZE],
        rowFree[TWO_LANE_MAX_SIZE];
    PackColumns<1>(enc, colDark, colFree);
    TransposeLines<1>(colDark, rowDark, s);
    TransposeLines<1>(colFree, rowFree, s);

    const int pairs = s / 2; // and one line alone
    B rowPairDark[TWO_LANE_MAX_SIZE / 2 + 1], rowPairFree[TWO_LANE_MAX_SIZE / 2 + 1];
    B colPairDark[TWO_LANE_MAX_SIZE / 2 + 1], colPairFree[TWO_LANE_MAX_SIZE / 2 + 1];
    for (int k = 0; k <= pairs; ++k) {
        const bool alone = k == pairs;
        rowPairDark[k].w[0] = PairLanes(rowDark[2 * k].w[0], alone ? 0 : rowDark[2 * k + 1].w[0]);
        rowPairFree[k].w[0] = PairLanes(rowFree[2 * k].w[0], alone ? 0 : rowFree[2 * k + 1].w[0]);
        colPairDark[k].w[0] = PairLanes(colDark[2 * k].w[0], alone ? 0 : colDark[2 * k + 1].w[0]);
        colPairFree[k].w[0] = PairLanes(colFree[2 * k].w[0], alone ? 0 : colFree[2 * k + 1].w[0]);
    }
    const uint64_t pairOfLine = LowBits<1>(s - 1).w[0];
    const B bothValid{{PairLanes(pairOfLine, pairOfLine)}};
    const B lowValid{{pairOfLine}};
    const int total = s * s;
    for (int m = 0; m < 8; ++m) {
        int score = 0, dark = 0;
        B rows[TWO_LANE_MAX_SIZE / 2 + 1];
        for (int k = 0; k <= pairs; ++k) {
            const bool alone = k == pairs;
            const uint64_t* lowPattern = MASK_LINES.row[m][(2 * k) % 12];
            const uint64_t* highPattern = MASK_LINES.row[m][(2 * k + 1) % 12];
            const B pattern{{PairLanes(lowPattern[0] & LOW_LANE, alone ? 0 : highPattern[0] & LOW_LANE)}};
            rows[k] = rowPairDark[k] ^ (pattern & rowPairFree[k]);
            score += LineScore(rows[k], alone ? lowValid : bothValid);
            dark += rows[k].Count();

            const uint64_t* lowColumn = MASK_LINES.col[m][(2 * k) % 12];
            const uint64_t* highColumn = MASK_LINES.col[m][(2 * k + 1) % 12];
            const B columnPattern{{PairLanes(lowColumn[0] & LOW_LANE, alone ? 0 : highColumn[0] & LOW_LANE)}};
            score +=
                LineScore(colPairDark[k] ^ (columnPattern & colPairFree[k]), alone ? lowValid : bothValid);
        }
        // rows 2k, 2k + 1 against rows 2k + 1, 2k + 2: two row pairs at once
        for (int k = 0; k < pairs; ++k) {
            const B next{{rows[k].w[0] >> 32 | rows[k + 1].w[0] << 32}};
            score += BlockScore(rows[k], next, bothValid);
        }
        scores[m] = score + BalancePenalty(total - dark, total);
    }
}

MOSAIKON_SCORING_CLONES void ScoreAllMasksTwoLanesPerWord(const FlagMatrix& e, int* scores) {
    ScoreAllMasksTwoLanes(e, scores);
}

// One word per line up to version 11, two up to version 27, three beyond.
MOSAIKON_SCORING_CLONES void ScoreAllMasksOneWord(const FlagMatrix& e, int* scores) {
    ScoreAllMasks<1>(e, scores);
}
MOSAIKON_SCORING_CLONES void ScoreAllMasksTwoWords(const FlagMatrix& e, int* scores) {
    ScoreAllMasks<2>(e, scores);
}
MOSAIKON_SCORING_CLONES void ScoreAllMasksThreeWords(const FlagMatrix& e, int* scores) {
    ScoreAllMasks<3>(e, scores);
}

} // namespace

// Both walk a column eight modules at a time (one 64-bit word, one module per
// byte lane) and finish its last few modules one by one.
void CQRcodeEncoder::ApplyMask(int mask) {
    const int s = m_size;
    for (int x = 0; x < s; ++x) {
        const uint64_t* condition = MASK_LINES.col[mask][x % 12]; // bit y: the condition at (x, y)
        uint8_t* column = m_modules[x];
        int y = 0;
        for (; y + 8 <= s; y += 8) {
            uint64_t v;
            std::memcpy(&v, column + y, 8);
            const uint64_t cond = SPREAD_TO_LANES[(condition[y >> 6] >> (y & 63)) & 0xFF];
            const uint64_t masked =
                (LaneFlag(v, MOD_DATA) ^ cond) & ~LaneFlag(v, MOD_FUNCTION) & LANE_LOW_BITS;
            v = (v & ~(LANE_LOW_BITS * MOD_MASKED)) | masked * MOD_MASKED;
            std::memcpy(column + y, &v, 8);
        }
        for (; y < s; ++y) {
            const uint8_t m = column[y];
            if (m & MOD_FUNCTION) continue;
            const bool cond = (condition[y >> 6] >> (y & 63)) & 1;
            const bool masked = ((m & MOD_DATA) != 0) != cond;
            column[y] = static_cast<uint8_t>((m & ~MOD_MASKED) | (masked ? MOD_MASKED : 0));
        }
    }
}

int CQRcodeEncoder::Penalty() const {
    const int s = m_size;
    int score = 0;
    // Runs, then finder-like patterns, along rows (horizontal) and columns.
    for (int pass = 0; pass < 2; ++pass)
        for (int a = 0; a < s; ++a) {
            auto dark = [&](int b) { return pass == 0 ? IsDark(b, a) : IsDark(a, b); };
            int run = 1;
            for (int b = 1; b <= s; ++b) {
                if (b < s && dark(b) == dark(b - 1)) {
                    ++run;
                    continue;
                }
                if (run >= RUN_LENGTH) score += RUN_BASE + (run - RUN_LENGTH);
                run = 1;
            }
            static constexpr bool FINDER[7] = {true, false, true, true, true, false, true};
            for (int b = 0; b + 7 <= s; ++b) {
                bool match = (b == 0 || !dark(b - 1)) && (b + 7 == s || !dark(b + 7));
                for (int k = 0; k < 7 && match; ++k) match = dark(b + k) == FINDER[k];
                if (match) score += FINDER_WEIGHT;
            }
        }
    for (int x = 0; x + 1 < s; ++x)
        for (int y = 0; y + 1 < s; ++y) {
            const bool c = IsDark(x, y);
            if (IsDark(x + 1, y) == c && IsDark(x, y + 1) == c && IsDark(x + 1, y + 1) == c)
                score += BLOCK_WEIGHT;
        }
    int light = 0;
    for (int x = 0; x < s; ++x)
        for (int y = 0; y < s; ++y) light += !IsDark(x, y);
    return score + BalancePenalty(light, s * s);
}

void CQRcodeEncoder::MaskPenalties(int scores[8]) const {
    const FlagMatrix matrix{m_modules, m_size};
    if (m_size <= TWO_LANE_MAX_SIZE)
        ScoreAllMasksTwoLanesPerWord(matrix, scores);
    else if (m_size <= 64)
        ScoreAllMasksOneWord(matrix, scores);
    else if (m_size <= 128)
        ScoreAllMasksTwoWords(matrix, scores);
    else
        ScoreAllMasksThreeWords(matrix, scores);
}

int CQRcodeEncoder::ChooseMask() const {
    int scores[8];
    MaskPenalties(scores);
    int best = 0;
    for (int m = 1; m < 8; ++m)
        if (scores[m] < scores[best]) best = m; // ties keep the lower number
    return best;
}

void CQRcodeEncoder::PlaceFormatInfo(int mask) {
    const int s = m_size;
    const unsigned d = ((LEVEL_BITS[m_level] << 3) | static_cast<unsigned>(mask)) << 10;
    unsigned r = d;
    for (int i = 0; i < 5; ++i)
        if (r & (1u << (14 - i))) r ^= FORMAT_GENERATOR << (4 - i);
    const unsigned code = (d + r) ^ FORMAT_XOR;
    auto put = [&](int x, int y, int k) {
        m_modules[x][y] = MOD_FUNCTION | (((code >> k) & 1) ? MOD_FUNCTION_DARK : 0);
    };
    for (int k = 0; k <= 5; ++k) put(8, k, k);
    put(8, 7, 6);
    put(8, 8, 7);
    put(7, 8, 8);
    for (int k = 9; k <= 14; ++k) put(14 - k, 8, k);
    for (int k = 0; k <= 7; ++k) put(s - 1 - k, 8, k);
    for (int k = 8; k <= 14; ++k) put(8, s - 15 + k, k);
    m_modules[8][s - 8] = MOD_FUNCTION | MOD_FUNCTION_DARK;
}

void CQRcodeEncoder::FinishMatrix() {
    const int s = m_size;
    for (int x = 0; x < s; ++x) {
        uint8_t* column = m_modules[x];
        int y = 0;
        for (; y + 8 <= s; y += 8) {
            uint64_t v;
            std::memcpy(&v, column + y, 8);
            v = LaneFlag(v, MOD_FUNCTION_DARK) | LaneFlag(v, MOD_MASKED);
            std::memcpy(column + y, &v, 8);
        }
        for (; y < s; ++y) column[y] = IsDark(x, y) ? 1 : 0;
    }
}
