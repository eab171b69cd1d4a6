// The penalty of all eight masks of two real symbols, term by term: runs
// (length - 2 each), 3 per 2 x 2 block, 40 per finder-like pattern and 10 per
// 5 % off balance. The terms were counted on the symbols' matrices, as the mask
// choice sees them (format area still light), by a separate reading of those
// four rules. Readers decode a symbol under any mask, so only this shows a
// changed weight.
#include "encoder/QRcodeEncoder.h"
#include "tests/encoder/EncoderSteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>

namespace {

struct ScoredSymbol {
    const char* name;
    std::string text;
    int level;
    int version;
    int scores[8];
    int chosenMask;
};

void PrintTo(const ScoredSymbol& s, std::ostream* os) { *os << s.name; }

const ScoredSymbol SYMBOLS[] = {
    {"01234567 at level M",
     "01234567",
     CQRcodeEncoder::LEVEL_M,
     1,
     {
         182 + 3 * 57 + 40 * 20 + 10 * 0, // 1153
         216 + 3 * 78 + 40 * 19 + 10 * 0, // 1210
         235 + 3 * 65 + 40 * 18 + 10 * 1, // 1160
         216 + 3 * 64 + 40 * 18 + 10 * 0, // 1128
         217 + 3 * 79 + 40 * 18 + 10 * 0, // 1174
         245 + 3 * 76 + 40 * 19 + 10 * 1, // 1243
         207 + 3 * 62 + 40 * 19 + 10 * 0, // 1153
         203 + 3 * 70 + 40 * 18 + 10 * 0, // 1133
     },
     3},
    {"address card at level L",
     "MECARD:N:Yamada,Taro;TEL:0312345678;EMAIL:taro@example.jp;ADR:Tokyo Chiyoda Marunouchi 1-1;"
     "URL:https://www.example.co.jp/mosaikon/;NOTE:Mosaikon;;",
     CQRcodeEncoder::LEVEL_L,
     7,
     {
         620 + 3 * 267 + 40 * 20 + 10 * 0, // 2221
         586 + 3 * 254 + 40 * 21 + 10 * 0, // 2188
         602 + 3 * 221 + 40 * 24 + 10 * 0, // 2225
         715 + 3 * 270 + 40 * 23 + 10 * 0, // 2445
         675 + 3 * 251 + 40 * 26 + 10 * 0, // 2468
         598 + 3 * 236 + 40 * 25 + 10 * 0, // 2306
         604 + 3 * 232 + 40 * 21 + 10 * 0, // 2140
         642 + 3 * 227 + 40 * 27 + 10 * 0, // 2403
     },
     6},
};

class MaskScores : public testing::TestWithParam<ScoredSymbol> {};

TEST_P(MaskScores, EveryMaskScoresAsTheRulesCount) {
    const ScoredSymbol& c = GetParam();
    auto e = std::make_unique<CQRcodeEncoderSteps>();
    ASSERT_EQ(e->Encode(c.level, 0, 1, -1, c.text.data(), static_cast<int>(c.text.size())), 1);
    EXPECT_EQ(e->m_version, c.version);
    EXPECT_EQ(e->m_mask, c.chosenMask);

    // the flag matrix as the mask choice sees it
    std::memset(e->m_modules, 0, sizeof e->m_modules);
    e->PlaceFunctionPatterns();
    e->PlaceCodewords();
    int packed[8];
    e->MaskPenalties(packed);
    for (int m = 0; m < 8; ++m) {
        e->ApplyMask(m);
        EXPECT_EQ(e->Penalty(), c.scores[m]) << "module by module, mask " << m;
        EXPECT_EQ(packed[m], c.scores[m]) << "packed, mask " << m;
    }
}

INSTANTIATE_TEST_SUITE_P(TwoSymbols, MaskScores, testing::ValuesIn(SYMBOLS),
                         [](const testing::TestParamInfo<ScoredSymbol>& tested) {
                             std::string name = tested.param.name; // "01234567 at level M"
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

} // namespace
