// The segmentation at both sides of every threshold of every version group:
// the readers cannot see where one segment ends and the next begins, so each
// rule is pinned here with a text one short of its threshold and one at it.
#include "encoder/QRcodeEncoder.h"
#include "tests/encoder/EncoderSteps.h"
#include "tests/encoder/SegmentReader.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace segment_reader;

namespace {

struct BoundaryCase {
    int group;
    int threshold; // T: a run (or look-ahead) of T bytes switches the mode
    std::string below; // T - 1
    std::vector<Segment> belowSegments;
    std::string at; // T
    std::vector<Segment> atSegments;
};

void PrintTo(const BoundaryCase& c, std::ostream* os) {
    *os << "group " << c.group << ", T = " << c.threshold << ": \"" << c.below << "\" / \"" << c.at << "\"";
}

std::vector<Segment> Segments(const std::string& text, int group) {
    auto e = std::make_unique<CQRcodeEncoderSteps>();
    e->m_level = CQRcodeEncoder::LEVEL_L;
    EXPECT_EQ(e->EncodeBitStream(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int>(text.size()),
                                 group),
              1)
        << "encoding \"" << text << "\" in group " << group;
    return ParseSegments(*e, group);
}

// Groups: 0 versions 1-9, 1 versions 10-26, 2 versions 27-40.
const BoundaryCase CASES[] = {
    // a digit run ends a byte segment
    {0, 6, "a12345a", {{B, 7}}, "a123456a", {{B, 1}, {N, 6}, {B, 1}}},
    {1, 8, "a1234567a", {{B, 9}}, "a12345678a", {{B, 1}, {N, 8}, {B, 1}}},
    {2, 9, "a12345678a", {{B, 10}}, "a123456789a", {{B, 1}, {N, 9}, {B, 1}}},
    // an alphanumeric run ends a byte segment
    {0, 11, "aABCDEFGHIJa", {{B, 12}}, "aABCDEFGHIJKa", {{B, 1}, {A, 11}, {B, 1}}},
    {1, 15, "aABCDEFGHIJKLMNa", {{B, 16}}, "aABCDEFGHIJKLMNOa", {{B, 1}, {A, 15}, {B, 1}}},
    {2, 16, "aABCDEFGHIJKLMNOa", {{B, 17}}, "aABCDEFGHIJKLMNOPa", {{B, 1}, {A, 16}, {B, 1}}},
    // a digit run ends an alphanumeric segment
    {0, 13, "A123456789012A", {{A, 14}}, "A1234567890123A", {{A, 1}, {N, 13}, {A, 1}}},
    {1, 15, "A12345678901234A", {{A, 16}}, "A123456789012345A", {{A, 1}, {N, 15}, {A, 1}}},
    {2, 17, "A1234567890123456A", {{A, 18}}, "A12345678901234567A", {{A, 1}, {N, 17}, {A, 1}}},
    // look-ahead after a leading letter
    {0, 6, "ABCDEa", {{B, 6}}, "ABCDEFa", {{A, 6}, {B, 1}}},
    {1, 7, "ABCDEFa", {{B, 7}}, "ABCDEFGa", {{A, 7}, {B, 1}}},
    {2, 8, "ABCDEFGa", {{B, 8}}, "ABCDEFGHa", {{A, 8}, {B, 1}}},
    // look-ahead for non-alphanumerics after a digit
    {0, 4, "123a", {{B, 4}}, "1234a", {{N, 4}, {B, 1}}},
    {1, 4, "123a", {{B, 4}}, "1234a", {{N, 4}, {B, 1}}},
    {2, 5, "1234a", {{B, 5}}, "12345a", {{N, 5}, {B, 1}}},
    // look-ahead for a letter after a digit
    {0, 7, "123456A", {{A, 7}}, "1234567A", {{N, 7}, {A, 1}}},
    {1, 8, "1234567A", {{A, 8}}, "12345678A", {{N, 8}, {A, 1}}},
    {2, 9, "12345678A", {{A, 9}}, "123456789A", {{N, 9}, {A, 1}}},
};

class ModeThreshold : public testing::TestWithParam<BoundaryCase> {};

TEST_P(ModeThreshold, SegmentsOnBothSides) {
    const BoundaryCase& c = GetParam();
    EXPECT_EQ(Segments(c.below, c.group), c.belowSegments) << "one below the threshold: " << c.below;
    EXPECT_EQ(Segments(c.at, c.group), c.atSegments) << "at the threshold: " << c.at;
}

// Named by group and the text at the threshold, e.g. Group0_a123456a.
std::string CaseName(const testing::TestParamInfo<BoundaryCase>& tested) {
    std::string name = "Group" + std::to_string(tested.param.group) + "_";
    for (char ch : tested.param.at) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryCellOfEveryGroup, ModeThreshold, testing::ValuesIn(CASES), CaseName);

} // namespace
