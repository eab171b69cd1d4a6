// Reads the segments back out of an encoder's bit stream, for tests of the
// segmentation: each segment as its mode indicator and character count.
#pragma once

#include "tests/encoder/EncoderSteps.h"

#include <ostream>
#include <vector>

namespace segment_reader {

constexpr int N = 1, A = 2, B = 4, E = 7, K = 8; // mode indicators (E: ECI, its count the designator)

struct Segment {
    int indicator;
    int count;
    bool operator==(const Segment&) const = default;
};

inline void PrintTo(const Segment& s, std::ostream* os) {
    const char* mode = s.indicator == N   ? "numeric"
                       : s.indicator == A ? "alphanumeric"
                       : s.indicator == B ? "byte"
                       : s.indicator == K ? "kanji"
                       : s.indicator == E ? "ECI"
                                          : "unknown";
    *os << mode << " " << s.count;
}

// The count widths of the version groups are written out here, apart from the
// encoder's table, so that a changed table shows.
inline std::vector<Segment> ParseSegments(const CQRcodeEncoderSteps& e, int group) {
    int pos = 0;
    auto read = [&](int n) {
        int v = 0;
        for (int i = 0; i < n; ++i, ++pos) v = (v << 1) | ((e.m_data[pos >> 3] >> (7 - (pos & 7))) & 1);
        return v;
    };
    const int widths[3][4] = {{10, 9, 8, 8}, {12, 11, 16, 10}, {14, 13, 16, 12}};
    std::vector<Segment> out;
    while (pos + 4 <= e.m_bitCount) {
        const int ind = read(4);
        if (ind == E) { // a one-byte designator; a longer one has its top bit set
            out.push_back({E, read(8)});
            continue;
        }
        const int idx = ind == N ? 0 : ind == A ? 1 : ind == B ? 2 : ind == K ? 3 : -1;
        if (idx < 0) break;
        const int count = read(widths[group][idx]);
        out.push_back({ind, count});
        if (idx == 0)
            pos += count / 3 * 10 + (count % 3 == 2 ? 7 : count % 3 == 1 ? 4 : 0);
        else if (idx == 1)
            pos += count / 2 * 11 + (count % 2) * 6;
        else if (idx == 2)
            pos += count * 8;
        else
            pos += count * 13;
    }
    return out;
}

} // namespace segment_reader
