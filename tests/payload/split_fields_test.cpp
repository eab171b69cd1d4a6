// SplitFields and the "%20" decoding.
#include "Fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using payload::SplitFields;
using Fields = std::vector<std::string>;

// The count says how many fields are split off, not how many parts there are: three parts with a
// count of 2 leave the third as the remainder.
TEST(SplitFields, GivesCountFieldsAndTheRemainder) {
    auto s = SplitFields("a\\r\\nb\\r\\nc", 2);
    EXPECT_EQ(s.fields, (Fields{"a", "b"}));
    EXPECT_EQ(s.remainder, "c");
}

TEST(SplitFields, RemainderKeepsFurtherSeparators) {
    auto s = SplitFields("a\\r\\nb\\r\\nc\\r\\nd", 2);
    EXPECT_EQ(s.fields, (Fields{"a", "b"}));
    EXPECT_EQ(s.remainder, "c\\r\\nd");
}

// Six splits fit the seven address values: six fields and the last value as remainder.
TEST(SplitFields, AddressSplitsSixTimes) {
    auto s = SplitFields("1\\r\\n2\\r\\n3\\r\\n4\\r\\n5\\r\\n6\\r\\n7", 6);
    EXPECT_EQ(s.fields, (Fields{"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(s.remainder, "7");
}

TEST(SplitFields, FewerSeparatorsGiveEmptyFields) {
    auto s = SplitFields("a\\r\\nb", 6);
    // The list is filled up to the count, so a caller may index all six fields however short the
    // argument is.
    EXPECT_EQ(s.fields, (Fields{"a", "b", "", "", "", ""}));
    EXPECT_EQ(s.remainder, "");

    s = SplitFields("a", 2);
    EXPECT_EQ(s.fields, (Fields{"a", ""}));
    EXPECT_EQ(s.remainder, "");

    s = SplitFields("", 2);
    EXPECT_EQ(s.fields, (Fields{"", ""}));
    EXPECT_EQ(s.remainder, "");
}

// Here the separator is found, but nothing follows it. The result looks the same as for "a"
// without a separator.
TEST(SplitFields, ExactlyCountSeparatorsLeaveAnEmptyRemainder) {
    auto s = SplitFields("a\\r\\n", 1);
    EXPECT_EQ(s.fields, (Fields{"a"}));
    EXPECT_EQ(s.remainder, "");
}

TEST(SplitFields, AdjacentSeparatorsGiveEmptyFields) {
    // Three separators, two splits: each of the first two ends an empty field, and the third is
    // left unread in the remainder.
    auto s = SplitFields("\\r\\n\\r\\n\\r\\n", 2);
    EXPECT_EQ(s.fields, (Fields{"", ""}));
    EXPECT_EQ(s.remainder, "\\r\\n");
}

TEST(SplitFields, SeparatorInsideAValueEndsItEarly) {
    // A typed separator in the name shifts every later value by one.
    auto s = SplitFields("A\\r\\nB\\r\\nk\\r\\nt1\\r\\nt2\\r\\nm1\\r\\nm2\\r\\nmemo", 6);
    EXPECT_EQ(s.fields, (Fields{"A", "B", "k", "t1", "t2", "m1"}));
    EXPECT_EQ(s.remainder, "m2\\r\\nmemo");
}

TEST(SplitFields, OnlyTheFullFourBytesSeparate) {
    // The argument holds half separators, a real CR LF and a cut-off separator at its end. None is
    // the full four characters, so the whole text is the one field.
    auto s = SplitFields("a\\rb\\nc\r\nd\\r\\", 1);
    EXPECT_EQ(s.fields, (Fields{"a\\rb\\nc\r\nd\\r\\"}));
    EXPECT_EQ(s.remainder, "");
}

// With nothing to split off, even a leading field stays in the remainder together with its
// separator.
TEST(SplitFields, CountZeroKeepsEverything) {
    auto s = SplitFields("x\\r\\ny", 0);
    EXPECT_TRUE(s.fields.empty());
    EXPECT_EQ(s.remainder, "x\\r\\ny");
}

TEST(SplitFields, BytesAreCopiedUnchanged) {
    // The length 10 is needed because of the zero byte: 4 data bytes, 4 of separator, 2 of
    // remainder. The 0x5C before the separator belongs to a two-byte character and must not be
    // taken for its start.
    std::string arg("\x83\x5c\0\xff\\r\\n\x95\x5c", 10); // ソ, a zero byte, 0xFF; 表
    auto s = SplitFields(arg, 1);
    EXPECT_EQ(s.fields, (Fields{std::string("\x83\x5c\0\xff", 4)}));
    EXPECT_EQ(s.remainder, "\x95\x5c");
}

TEST(SplitFields, ReadsOnlyTheView) {
    // The view ends inside a separator; the bytes after it are never looked at.
    const char text[] = "a\\r\\nb";
    auto s = SplitFields(std::string_view(text, 3), 1);
    EXPECT_EQ(s.fields, (Fields{"a\\r"}));
    EXPECT_EQ(s.remainder, "");
}

// "%%20" keeps its first percent sign, and "%2520" stays whole because "%25" is not decoded, so no
// new "%20" can arise from it.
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
    // Each "a" gives two, so three give six; searching the inserted text again would never end.
    EXPECT_EQ(payload::ReplaceAll("aaa", "a", "aa"), "aaaaaa");
    // An empty search text matches nowhere and leaves the input as it is.
    EXPECT_EQ(payload::ReplaceAll("abc", "", "x"), "abc");
}

} // namespace
