// Nearest-neighbour scaling: the span of source pixels under each destination
// pixel, and the scaled pictures it gives.
#include "image/SymbolImage.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>

namespace image {

// Small pictures row by row ('#' black), larger ones by their size only.
inline void PrintTo(const MonoImage& picture, std::ostream* os) {
    *os << picture.Side() << " x " << picture.Side();
    if (picture.Side() > 32) return;
    for (int y = 0; y < picture.Side(); ++y) {
        *os << "\n    ";
        for (int x = 0; x < picture.Side(); ++x) *os << (picture.IsBlack(x, y) ? '#' : '.');
    }
}

} // namespace image

namespace {

using image::MonoImage;
using image::ScaleNearest;
using image::ScaleSpan;

struct SpanCase {
    int w, n, x, first, last;
};

// Worked by hand from first = floor(X*W/n), last = max(first + 1, floor((X+1)*W/n)) - 1.
const SpanCase SPAN_CASES[] = {
    {29, 29, 0, 0, 0},      {29, 29, 28, 28, 28}, // same size
    {29, 150, 0, 0, 0},     {29, 150, 5, 0, 0},   {29, 150, 6, 1, 1}, // 150*1/29 = 5.17
    {29, 150, 149, 28, 28}, // enlarge
    {29, 58, 1, 0, 0},      {29, 58, 2, 1, 1}, // exactly twice
    {29, 10, 0, 0, 1},      {29, 10, 1, 2, 4},    {29, 10, 9, 26, 28}, // shrink 2.9:1
    {57, 29, 0, 0, 0},      {57, 29, 1, 1, 2},    {57, 29, 28, 55, 56}, // shrink 1.97:1
    {185, 150, 0, 0, 0},    {185, 150, 1, 1, 1},  {185, 150, 4, 4, 5}, // 185/150 = 1.23
    {185, 1, 0, 0, 184},    {29, 1, 0, 0, 28}, // one pixel holds all
    {33, 300, 299, 32, 32},
};

TEST(ScaleSpan, MatchesHandWorkedTable) {
    for (const auto& c : SPAN_CASES) {
        const auto span = ScaleSpan(c.x, c.w, c.n);
        EXPECT_EQ(span.first, c.first) << "W=" << c.w << " n=" << c.n << " X=" << c.x;
        EXPECT_EQ(span.last, c.last) << "W=" << c.w << " n=" << c.n << " X=" << c.x;
    }
}

// Shrinking splits the source into adjacent spans that cover every source
// pixel once; enlarging gives single pixels that never go back.
TEST(ScaleSpan, PartitionsWhenShrinkingAndRepeatsWhenEnlarging) {
    for (int w : {1, 21, 29, 33, 57, 65, 185})
        for (int n = 1; n <= 300; ++n) {
            int next = 0;
            for (int x = 0; x < n; ++x) {
                const auto s = ScaleSpan(x, w, n);
                ASSERT_LE(s.first, s.last);
                ASSERT_LT(s.last, w);
                if (n <= w) {
                    ASSERT_EQ(s.first, next) << "W=" << w << " n=" << n << " X=" << x;
                    next = s.last + 1;
                } else {
                    ASSERT_EQ(s.first, s.last);
                    ASSERT_GE(s.first, next - 1); // never backwards
                    ASSERT_LE(s.first, next); // never skips a source pixel
                    next = s.first + 1;
                }
            }
            ASSERT_EQ(next, w) << "W=" << w << " n=" << n; // up to the last source pixel
        }
}

MonoImage RandomPicture(int side, unsigned seed) {
    std::mt19937 random(seed);
    MonoImage picture(side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) picture.SetBlack(x, y, random() % 3 == 0);
    return picture;
}

// Whole multiples need no span arithmetic: enlarging by k repeats each pixel
// k times, shrinking by k ORs k x k blocks.
TEST(ScaleNearest, WholeFactorsRepeatAndMergeBlocks) {
    const MonoImage source = RandomPicture(30, 7);
    for (int k : {1, 2, 3, 7, 10}) {
        SCOPED_TRACE("k=" + std::to_string(k));
        const MonoImage big = ScaleNearest(source, 30 * k);
        ASSERT_EQ(big.Side(), 30 * k);
        for (int y = 0; y < big.Side(); ++y)
            for (int x = 0; x < big.Side(); ++x)
                ASSERT_EQ(big.IsBlack(x, y), source.IsBlack(x / k, y / k)) << "k=" << k;
    }
    for (int k : {2, 3, 5, 6, 15, 30}) {
        const MonoImage small = ScaleNearest(source, 30 / k);
        for (int y = 0; y < small.Side(); ++y)
            for (int x = 0; x < small.Side(); ++x) {
                bool any = false;
                for (int v = 0; v < k; ++v)
                    for (int u = 0; u < k; ++u) any = any || source.IsBlack(x * k + u, y * k + v);
                ASSERT_EQ(small.IsBlack(x, y), any) << "k=" << k;
            }
    }
}

// Any size: each destination pixel is black exactly when a source pixel of its
// column span and row span is black; white where the plan adds border.
TEST(ScaleNearest, EveryDestinationPixelIsTheOrOfItsSpans) {
    for (int w : {21, 29, 57, 185})
        for (int n : {0, 1, 2, 10, 28, 29, 30, 57, 100, 150, 151, 299, 300}) {
            const MonoImage source = RandomPicture(w, static_cast<unsigned>(w * 1000 + n));
            const MonoImage dest = ScaleNearest(source, n);
            ASSERT_EQ(dest.Side(), n);
            const image::DrawingPlan plan = image::PlanDrawing(w, n);
            for (int y = 0; y < n; ++y) {
                const auto rows = image::PlannedSpan(plan, y, w, n);
                for (int x = 0; x < n; ++x) {
                    const auto cols = image::PlannedSpan(plan, x, w, n);
                    bool any = false;
                    if (rows.first == image::WHITE_SPAN || cols.first == image::WHITE_SPAN) {
                        ASSERT_FALSE(dest.IsBlack(x, y))
                            << "W=" << w << " n=" << n << " at " << x << "," << y;
                        continue;
                    }
                    for (int sy = rows.first; sy <= rows.last; ++sy)
                        for (int sx = cols.first; sx <= cols.last; ++sx) any = any || source.IsBlack(sx, sy);
                    ASSERT_EQ(dest.IsBlack(x, y), any) << "W=" << w << " n=" << n << " at " << x << "," << y;
                }
            }
        }
}

// Proportional scaling where it is exact (shrinking, whole multiples) or wide
// enough to be read; whole pixels per source pixel elsewhere, the spare pixels
// split around the picture (an odd start for one-pixel modules).
TEST(PlanDrawing, ChoosesWholePixelsWhereProportionalModulesAreUneven) {
    struct Case {
        int w, n;
        bool proportional;
        int pixelSide, offset;
    };
    const Case cases[] = {
        {29, 28, true, 0, 0}, // shrinking: black wins, as always
        {29, 29, true, 0, 0},   {29, 58, true, 0, 0},     {65, 130, true, 0, 0}, // whole multiples
        {29, 102, true, 0, 0}, // 3.52 pixels per module: readable as it is
        {29, 101, false, 3, 7}, // 3.48: 3 each, 14 spare
        {29, 150, true, 0, 0},  {45, 150, false, 3, 7},   {65, 150, false, 2, 10}, // the default size
        {93, 296, false, 3, 8}, // a side both readers were seen to miss proportionally
        {41, 42, false, 1, 1}, // one spare pixel goes before the symbol
        {41, 45, false, 1, 1}, // 4 spare: 1 before, 3 after
        {41, 47, false, 1, 3},  {185, 300, false, 1, 57},
    };
    for (const Case& c : cases) {
        const image::DrawingPlan plan = image::PlanDrawing(c.w, c.n);
        EXPECT_EQ(plan.proportional, c.proportional) << "W=" << c.w << " n=" << c.n;
        if (plan.proportional || c.proportional) continue;
        EXPECT_EQ(plan.pixelSide, c.pixelSide) << "W=" << c.w << " n=" << c.n;
        EXPECT_EQ(plan.offset, c.offset) << "W=" << c.w << " n=" << c.n;
    }
}

TEST(ScaleNearest, EmptySourceGivesWhite) {
    const MonoImage dest = ScaleNearest(MonoImage(), 5);
    ASSERT_EQ(dest.Side(), 5);
    EXPECT_EQ(dest, MonoImage(5));
}

} // namespace
