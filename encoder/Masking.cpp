// Masks, the penalty score, format information and the final 0/1 matrix.
//
// Penalty() walks the flag matrix module by module; it is the reference. The
// automatic choice scores all eight masks on packed bit rows and columns
// instead (word operations for runs, 2 x 2 blocks and finder-like patterns),
// with exactly the same scores, because that is most of an encode's work.
#include "QRcodeEncoder.h"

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

// Penalty weights: a run of kRunLength or more modules of one colour adds
// kRunBase plus one per module beyond kRunLength; each 2 x 2 block of one
// colour adds kBlockWeight; each finder-like pattern kFinderWeight; and every
// full kBalanceStep percent that the light share lies off 50 % adds
// kBalanceWeight.
constexpr int kRunLength = 5;
constexpr int kRunBase = 3;
constexpr int kBlockWeight = 3;
constexpr int kFinderWeight = 40;
constexpr int kBalanceStep = 5;
constexpr int kBalanceWeight = 10;

constexpr int BalancePenalty(int light, int total) {
    const int q = 100 * light / total;
    const int off = q > 50 ? q - 50 : 50 - q;
    return off / kBalanceStep * kBalanceWeight;
}

constexpr unsigned kFormatGenerator = 0x537;
constexpr unsigned kFormatXor = 0x5412;
constexpr unsigned kLevelBits[4] = {1, 0, 3, 2}; // L, M, Q, H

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

constexpr MaskLines kMaskLines = MakeMaskLines();

// Runs: each window of kRunLength equal modules adds 1 and each run start adds
// kRunBase - 1 more, which sums to kRunBase + (length - kRunLength) per run.
// Finder-like: 1011101 with a light module (or the edge) on both sides.
template <int W>
MOSAIKON_INLINE int LineScore(const Bits<W>& r, const Bits<W>& pairValid) {
    const Bits<W> eq = ~(r ^ r.Down(1)) & pairValid;
    const Bits<W> w5 = eq & eq.Down(1) & eq.Down(2) & eq.Down(3);
    const Bits<W> starts = w5 & ~eq.UpOne();
    const Bits<W> nr = ~r;
    const Bits<W> finder =
        r & nr.Down(1) & r.Down(2) & r.Down(3) & r.Down(4) & nr.Down(5) & r.Down(6) & nr.Down(7) & ~r.UpOne();
    return w5.Count() + (kRunBase - 1) * starts.Count() + kFinderWeight * finder.Count();
}

template <int W>
MOSAIKON_INLINE int BlockScore(const Bits<W>& a, const Bits<W>& b, const Bits<W>& pairValid) {
    const Bits<W> same = ~(a ^ a.Down(1)) & ~(b ^ b.Down(1)) & ~(a ^ b) & pairValid;
    return kBlockWeight * same.Count();
}

template <int W>
MOSAIKON_INLINE void ScoreAllMasks(const CQRcodeEncoder& enc, int scores[8]) {
    const int s = enc.m_size;
    using B = Bits<W>;
    B rowData[CQRcodeEncoder::MAX_SIZE], rowFunc[CQRcodeEncoder::MAX_SIZE], rowDark[CQRcodeEncoder::MAX_SIZE];
    B colData[CQRcodeEncoder::MAX_SIZE], colFunc[CQRcodeEncoder::MAX_SIZE], colDark[CQRcodeEncoder::MAX_SIZE];
    std::memset(rowData, 0, sizeof(B) * s);
    std::memset(rowFunc, 0, sizeof(B) * s);
    std::memset(rowDark, 0, sizeof(B) * s);
    for (int x = 0; x < s; ++x) {
        B d{}, f{}, k{};
        const uint8_t* column = enc.m_modules[x];
        const int word = x >> 6, shift = x & 63;
        for (int y = 0; y < s; ++y) {
            const uint64_t m = column[y];
            const uint64_t func = (m & CQRcodeEncoder::MOD_FUNCTION) != 0;
            const uint64_t funcDark = (m & CQRcodeEncoder::MOD_FUNCTION_DARK) != 0;
            const uint64_t data = !func && (m & CQRcodeEncoder::MOD_DATA) != 0;
            d.w[y >> 6] |= data << (y & 63);
            f.w[y >> 6] |= func << (y & 63);
            k.w[y >> 6] |= funcDark << (y & 63);
            rowData[y].w[word] |= data << shift;
            rowFunc[y].w[word] |= func << shift;
            rowDark[y].w[word] |= funcDark << shift;
        }
        colData[x] = d;
        colFunc[x] = f;
        colDark[x] = k;
    }

    const B valid = LowBits<W>(s);
    const B pairValid = LowBits<W>(s - 1);
    const int total = s * s;
    for (int m = 0; m < 8; ++m) {
        int score = 0, dark = 0;
        B prev{};
        for (int y = 0; y < s; ++y) {
            B pattern;
            std::memcpy(pattern.w, kMaskLines.row[m][y % 12], sizeof pattern.w);
            const B r = (((rowData[y] ^ pattern) & ~rowFunc[y]) | rowDark[y]) & valid;
            score += LineScore(r, pairValid);
            if (y > 0) score += BlockScore(prev, r, pairValid);
            dark += r.Count();
            prev = r;
        }
        for (int x = 0; x < s; ++x) {
            B pattern;
            std::memcpy(pattern.w, kMaskLines.col[m][x % 12], sizeof pattern.w);
            const B c = (((colData[x] ^ pattern) & ~colFunc[x]) | colDark[x]) & valid;
            score += LineScore(c, pairValid);
        }
        scores[m] = score + BalancePenalty(total - dark, total);
    }
}

// One word per line up to version 11, two up to version 27, three beyond.
MOSAIKON_SCORING_CLONES void ScoreAllMasksOneWord(const CQRcodeEncoder& e, int* scores) {
    ScoreAllMasks<1>(e, scores);
}
MOSAIKON_SCORING_CLONES void ScoreAllMasksTwoWords(const CQRcodeEncoder& e, int* scores) {
    ScoreAllMasks<2>(e, scores);
}
MOSAIKON_SCORING_CLONES void ScoreAllMasksThreeWords(const CQRcodeEncoder& e, int* scores) {
    ScoreAllMasks<3>(e, scores);
}

} // namespace

void CQRcodeEncoder::ApplyMask(int mask) {
    const int s = m_size;
    for (int x = 0; x < s; ++x) {
        const uint64_t* condition = kMaskLines.col[mask][x % 12]; // bit y: the condition at (x, y)
        uint8_t* column = m_modules[x];
        for (int y = 0; y < s; ++y) {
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
                if (run >= kRunLength) score += kRunBase + (run - kRunLength);
                run = 1;
            }
            static constexpr bool kFinder[7] = {true, false, true, true, true, false, true};
            for (int b = 0; b + 7 <= s; ++b) {
                bool match = (b == 0 || !dark(b - 1)) && (b + 7 == s || !dark(b + 7));
                for (int k = 0; k < 7 && match; ++k) match = dark(b + k) == kFinder[k];
                if (match) score += kFinderWeight;
            }
        }
    for (int x = 0; x + 1 < s; ++x)
        for (int y = 0; y + 1 < s; ++y) {
            const bool c = IsDark(x, y);
            if (IsDark(x + 1, y) == c && IsDark(x, y + 1) == c && IsDark(x + 1, y + 1) == c)
                score += kBlockWeight;
        }
    int light = 0;
    for (int x = 0; x < s; ++x)
        for (int y = 0; y < s; ++y) light += !IsDark(x, y);
    return score + BalancePenalty(light, s * s);
}

void CQRcodeEncoder::MaskPenalties(int scores[8]) const {
    if (m_size <= 64)
        ScoreAllMasksOneWord(*this, scores);
    else if (m_size <= 128)
        ScoreAllMasksTwoWords(*this, scores);
    else
        ScoreAllMasksThreeWords(*this, scores);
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
    const unsigned d = ((kLevelBits[m_level] << 3) | static_cast<unsigned>(mask)) << 10;
    unsigned r = d;
    for (int i = 0; i < 5; ++i)
        if (r & (1u << (14 - i))) r ^= kFormatGenerator << (4 - i);
    const unsigned code = (d + r) ^ kFormatXor;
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
    for (int x = 0; x < s; ++x)
        for (int y = 0; y < s; ++y) m_modules[x][y] = IsDark(x, y) ? 1 : 0;
}
