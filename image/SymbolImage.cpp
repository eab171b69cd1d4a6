/*
 * Renders the encoder's matrix as a picture and scales pictures to a given side. PlanDrawing
 * decides between proportional and whole-pixel drawing, and PlannedSpan translates one destination
 * coordinate into source pixels under that plan. CNearestScaler computes these spans once, using
 * them for both columns and rows because pictures are square, and ScaleNearest collects its rows
 * into a new image.
 */
#include "image/SymbolImage.h"

#include "encoder/QRcodeEncoder.h"

#include <algorithm>
#include <cstring>

namespace image {

MonoImage RenderSymbol(const CQRcodeEncoder& encoder) { return RenderSymbol(encoder, QUIET_ZONE); }

MonoImage RenderSymbol(const CQRcodeEncoder& encoder, int margin) {
    const int modules = encoder.m_size;
    margin = std::max(margin, 0);
    MonoImage picture(modules + 2 * margin);
    for (int y = 0; y < modules; ++y) {
        uint8_t* row = picture.Row(y + margin) + margin;
        for (int x = 0; x < modules; ++x) row[x] = encoder.Module(x, y) ? 1 : 0;
    }
    return picture;
}

// destSide must be above 0. From 29 to 20, x = 2 runs from 58 / 20 = 2 up to 87 / 20 = 4,
// exclusive, so it covers 2 and 3. When enlarging, both quotients can be equal, and the max keeps
// the span one pixel wide. The 64-bit products avoid overflow.
SourceSpan ScaleSpan(int x, int sourceSide, int destSide) {
    const int64_t w = sourceSide, n = destSide;
    const int first = static_cast<int>(x * w / n);
    const int end = static_cast<int>((x + 1) * w / n);
    return {first, std::max(first + 1, end) - 1};
}

DrawingPlan PlanDrawing(int sourceSide, int destSide) {
    DrawingPlan plan;
    if (sourceSide <= 0 || destSide < sourceSide || destSide % sourceSide == 0) return plan;
    const Ratio r = PROPORTIONAL_MIN_RATIO;
    // Compares the ratio without division: for 29 modules, 7/2 is reached at side 102 (204 >=
    // 203). Side 101 gets 3 pixels per module, 14 spare pixels and an offset of 7.
    if (int64_t{destSide} * r.denominator >= int64_t{sourceSide} * r.numerator) return plan;
    plan.proportional = false;
    plan.pixelSide = destSide / sourceSide;
    const int spare = destSide - plan.pixelSide * sourceSide;
    plan.offset = spare / 2;
    // zbar misses one-pixel modules that start on an even pixel (about half
    // of all sides); an odd start keeps the border even within two pixels.
    if (plan.pixelSide == 1 && plan.offset % 2 == 0) plan.offset = plan.offset > 0 ? plan.offset - 1 : 1;
    return plan;
}

SourceSpan PlannedSpan(const DrawingPlan& plan, int x, int sourceSide, int destSide) {
    if (plan.proportional) return ScaleSpan(x, sourceSide, destSide);
    const int inside = x - plan.offset;
    if (inside < 0 || inside >= plan.pixelSide * sourceSide) return {WHITE_SPAN, WHITE_SPAN};
    const int source = inside / plan.pixelSide;
    return {source, source};
}

// Keeps a reference to source, which must outlive the scaler. An empty source leaves the spans
// empty, and Row then returns its untouched white row.
CNearestScaler::CNearestScaler(const MonoImage& source, int destSide)
    : m_source(source), m_nDest(std::max(destSide, 0)), m_row(m_nDest, 0) {
    const int w = source.Side();
    if (w == 0) return;
    const DrawingPlan plan = PlanDrawing(w, m_nDest);
    m_spans.resize(m_nDest);
    for (int i = 0; i < m_nDest; ++i) {
        m_spans[i] = PlannedSpan(plan, i, w, m_nDest);
        m_bSingleColumns = m_bSingleColumns && m_spans[i].first == m_spans[i].last;
    }
    m_merged.resize(w);
    if (!m_bSingleColumns) m_counts.resize(w + 1, 0);
}

const uint8_t* CNearestScaler::Row(int y) {
    const int w = m_source.Side();
    if (w == 0) return m_row.data(); // white
    const SourceSpan rows = m_spans[y];
    if (rows.first == WHITE_SPAN) {
        std::memset(m_row.data(), 0, m_row.size());
        return m_row.data();
    }
    const uint8_t* line = m_source.Row(rows.first);
    // A row that covers several source rows is black wherever one of them is, so they are merged
    // in a buffer of their own.
    if (rows.last > rows.first) {
        std::memcpy(m_merged.data(), line, w);
        for (int r = rows.first + 1; r <= rows.last; ++r) {
            const uint8_t* more = m_source.Row(r);
            for (int i = 0; i < w; ++i) m_merged[i] |= more[i];
        }
        line = m_merged.data();
    }
    uint8_t* out = m_row.data();
    if (m_bSingleColumns) {
        for (int x = 0; x < m_nDest; ++x) {
            const int first = m_spans[x].first;
            out[x] = first == WHITE_SPAN ? 0 : line[first];
        }
    } else {
        // "Any black in a span" is one subtraction however wide the span.
        for (int i = 0; i < w; ++i) m_counts[i + 1] = m_counts[i] + line[i];
        for (int x = 0; x < m_nDest; ++x)
            out[x] = m_counts[m_spans[x].last + 1] != m_counts[m_spans[x].first];
    }
    return out;
}

MonoImage ScaleNearest(const MonoImage& source, int destSide) {
    if (destSide <= 0) return {};
    MonoImage dest(destSide);
    CNearestScaler scaler(source, destSide);
    for (int y = 0; y < destSide; ++y) {
        // Works from the top down, so the row above is already in dest and can be copied without
        // scaling again.
        if (scaler.SameAsRowAbove(y))
            std::memcpy(dest.Row(y), dest.Row(y - 1), destSide);
        else
            std::memcpy(dest.Row(y), scaler.Row(y), destSide);
    }
    return dest;
}

} // namespace image
