// The symbol as a picture: one pixel per module, a 4-module quiet zone, black
// modules on white; and its drawing at a given side (nearest-neighbour, or
// whole pixels per module where that alone is readable), shared by the BMP
// writer and the on-screen symbol view so that both show the same pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CQRcodeEncoder;

namespace image {

// A square one-bit picture; pixel (x, y) with (0, 0) at the top left.
class MonoImage {
public:
    MonoImage() = default;
    explicit MonoImage(int side) : m_nSide(side), m_pixels(static_cast<size_t>(side) * side, 0) {}
    int Side() const { return m_nSide; }
    bool IsBlack(int x, int y) const { return m_pixels[static_cast<size_t>(y) * m_nSide + x] != 0; }
    void SetBlack(int x, int y, bool black = true) { m_pixels[static_cast<size_t>(y) * m_nSide + x] = black; }
    bool Empty() const { return m_nSide == 0; }
    bool operator==(const MonoImage&) const = default;

    // Row y as Side() bytes, 1 = black.
    const uint8_t* Row(int y) const { return m_pixels.data() + static_cast<size_t>(y) * m_nSide; }
    uint8_t* Row(int y) { return m_pixels.data() + static_cast<size_t>(y) * m_nSide; }

private:
    int m_nSide = 0;
    std::vector<uint8_t> m_pixels; // 1 = black
};

constexpr int QUIET_ZONE = 4;

// The smallest picture side at which a symbol of this many modules per side
// can still be read: one pixel per module, quiet zone included (W). Below it
// several modules merge into one pixel and no reader finds the symbol.
constexpr int SmallestReadableSide(int modules) { return modules + 2 * QUIET_ZONE; }

// The encoder's finished matrix as a (size + 8)-pixel image with the quiet zone.
MonoImage RenderSymbol(const CQRcodeEncoder& encoder);
// The same with a margin of another width, in modules (the other formats let
// the user choose it).
MonoImage RenderSymbol(const CQRcodeEncoder& encoder, int margin);

// For a source side W and destination side n, destination column (or row) X
// covers the source columns from floor(X*W/n) up to
// max(floor(X*W/n) + 1, floor((X+1)*W/n)) - 1: enlarging repeats pixels,
// shrinking splits the source without overlap, and a destination pixel is
// black when any source pixel under it is black. A span whose first column is
// WHITE_SPAN covers no source column: the pixel is white (added quiet zone).
struct SourceSpan {
    int first;
    int last;
}; // inclusive
constexpr int WHITE_SPAN = -1;
SourceSpan ScaleSpan(int x, int sourceSide, int destSide);

// Where that proportional mapping enlarges by a ratio that is not whole, its
// pixels are one pixel wider here and there; readers fail on such pictures
// when the pixels are few (measured with zxing-cpp and zbar over all 40
// versions and every side up to 300: misreads up to a ratio of 3.18, none from
// 3.2). Below the ratio kept here, a picture is drawn with whole pixels per
// source pixel instead, the pixels left over added to the white border.
struct Ratio {
    int numerator;
    int denominator;
};
constexpr Ratio PROPORTIONAL_MIN_RATIO = {7, 2};

// How a sourceSide picture is drawn at destSide: proportionally (the mapping
// above), or pixelSide destination pixels per source pixel starting offset
// pixels from the top-left corner.
struct DrawingPlan {
    bool proportional = true;
    int pixelSide = 0;
    int offset = 0;
};
DrawingPlan PlanDrawing(int sourceSide, int destSide);
// The source pixel under destination column (or row) x under that plan.
SourceSpan PlannedSpan(const DrawingPlan& plan, int x, int sourceSide, int destSide);

// That drawing, row by row: the spans are computed once, and a destination
// row whose source rows are those of the row above is flagged, so that a
// caller can copy what it made of the row above instead.
class CNearestScaler {
public:
    CNearestScaler(const MonoImage& source, int destSide);
    int DestSide() const { return m_nDest; }
    // Row y (0 at the top) of the scaled picture, DestSide() bytes, 1 = black;
    // valid until the next call.
    const uint8_t* Row(int y);
    // Row y shows the same pixels as row y - 1.
    bool SameAsRowAbove(int y) const {
        return y > 0 && !m_spans.empty() && m_spans[y].first == m_spans[y - 1].first &&
               m_spans[y].last == m_spans[y - 1].last;
    }

private:
    const MonoImage& m_source;
    int m_nDest;
    bool m_bSingleColumns = true; // every destination column covers one source column
    std::vector<SourceSpan> m_spans; // the same for columns and rows
    std::vector<uint8_t> m_merged; // OR of the source rows under a destination row
    std::vector<int> m_counts; // running count of black pixels in m_merged
    std::vector<uint8_t> m_row;
};

// The source drawn at destSide x destSide (an empty source gives a white
// picture; destSide <= 0 an empty one).
MonoImage ScaleNearest(const MonoImage& source, int destSide);

} // namespace image
