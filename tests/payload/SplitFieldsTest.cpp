// SplitFields and the "%20" decoding.
#include "payload/Fields.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using payload::SplitFields;
using Fields = std::vector<std::string>;

// One row a case: the argument (bytes, "\\r\\n" is the separator as typed),
// how many fields are split off, and what comes out.
struct SplitCase {
    const char* name;
    std::string argument;
    std::size_t count;
    Fields fields;
    std::string remainder;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

const SplitCase SPLIT_CASES[] = {
    {"GivesCountFieldsAndTheRemainder", "a\\r\\nb\\r\\nc", 2, {"a", "b"}, "c"},
    {"RemainderKeepsFurtherSeparators", "a\\r\\nb\\r\\nc\\r\\nd", 2, {"a", "b"}, "c\\r\\nd"},
    {"AddressSplitsSixTimes",
     "1\\r\\n2\\r\\n3\\r\\n4\\r\\n5\\r\\n6\\r\\n7",
     6,
     {"1", "2", "3", "4", "5", "6"},
     "7"},
    {"FewerSeparatorsGiveEmptyFields", "a\\r\\nb", 6, {"a", "b", "", "", "", ""}, ""},
    {"OneFieldOfTwo", "a", 2, {"a", ""}, ""},
    {"EmptyArgument", "", 2, {"", ""}, ""},
    {"ExactlyCountSeparatorsLeaveAnEmptyRemainder", "a\\r\\n", 1, {"a"}, ""},
    {"AdjacentSeparatorsGiveEmptyFields", "\\r\\n\\r\\n\\r\\n", 2, {"", ""}, "\\r\\n"},
    // A typed separator in the name shifts every later value by one.
    {"SeparatorInsideAValueEndsItEarly",
     "A\\r\\nB\\r\\nk\\r\\nt1\\r\\nt2\\r\\nm1\\r\\nm2\\r\\nmemo",
     6,
     {"A", "B", "k", "t1", "t2", "m1"},
     "m2\\r\\nmemo"},
    {"OnlyTheFullFourBytesSeparate", "a\\rb\\nc\r\nd\\r\\", 1, {"a\\rb\\nc\r\nd\\r\\"}, ""},
    {"CountZeroKeepsEverything", "x\\r\\ny", 0, {}, "x\\r\\ny"},
    // ソ, a zero byte, 0xFF; 表
    {"BytesAreCopiedUnchanged",
     std::string("\x83\x5c\0\xff\\r\\n\x95\x5c", 10),
     1,
     {std::string("\x83\x5c\0\xff", 4)},
     "\x95\x5c"},
};

class SplitFieldsTable : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitFieldsTable, GivesTheFieldsAndTheRemainder) {
    const SplitCase& c = GetParam();
    const auto s = SplitFields(c.argument, c.count);
    EXPECT_EQ(s.fields, c.fields);
    EXPECT_EQ(s.remainder, c.remainder);
}

INSTANTIATE_TEST_SUITE_P(SplitFields, SplitFieldsTable, ::testing::ValuesIn(SPLIT_CASES),
                         [](const ::testing::TestParamInfo<SplitCase>& tested) {
                             return std::string(tested.param.name);
                         });

TEST(SplitFields, ReadsOnlyTheView) {
    // The view ends inside a separator; the bytes after it are never looked at.
    const char text[] = "a\\r\\nb";
    auto s = SplitFields(std::string_view(text, 3), 1);
    EXPECT_EQ(s.fields, (Fields{"a\\r"}));
    EXPECT_EQ(s.remainder, "");
}

TEST(DecodeSpaces, OnlyPercent20) {
    EXPECT_EQ(payload::DecodeSpaces("a%20b"), "a b");
    EXPECT_EQ(payload::DecodeSpaces("%20%20"), "  ");
    EXPECT_EQ(payload::DecodeSpaces("%%20"), "% ");
    EXPECT_EQ(payload::DecodeSpaces("%2020"), " 20");
    EXPECT_EQ(payload::DecodeSpaces("%2520"), "%2520");
    EXPECT_EQ(payload::DecodeSpaces("%41%2%"), "%41%2%");
    EXPECT_EQ(payload::DecodeSpaces("%2"), "%2");
    EXPECT_EQ(payload::DecodeSpaces(""), "");
}

TEST(ReplaceAll, DoesNotRescan) {
    EXPECT_EQ(payload::ReplaceAll("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(payload::ReplaceAll("abc", "", "x"), "abc");
}

} // namespace
