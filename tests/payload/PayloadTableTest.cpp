// The payload examples and edge cases as one table: (kind, carrier, argument) to exact bytes.
#include "payload/Payload.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>

namespace {

using payload::Carrier;
using payload::PayloadKind;

// Here backslash, r, backslash and n are four typed characters, whereas CRLF below is the two
// control bytes. Expected values hold both: surplus separators stay as typed in address, mail and
// bookmark values, but become real line breaks in free text.
constexpr const char* SEP = "\\r\\n"; // the four-character field separator
constexpr const char* CRLF = "\r\n";

// The wire form: values joined by field separators.
std::string Join(std::initializer_list<std::string> values) {
    std::string out;
    // A flag is used because out may still be empty after the first value. Join({"", "x"}) must
    // give the separator and then "x"; a test of out.empty() would drop the separator and move "x"
    // into the first field. So n values always give n - 1 separators.
    bool first = true;
    for (const auto& v : values) {
        if (!first) out += SEP;
        out += v;
        first = false;
    }
    return out;
}

// One case of the table. The name also becomes part of the test's name, so it has to be unique and
// made of letters, digits and underscores.
struct Row {
    const char* name;
    PayloadKind kind;
    Carrier carrier;
    std::string argument;
    std::optional<std::string> expected; // nothing: the empty free text is reported
};

// Without this, gtest would describe a failing row by dumping the bytes of the struct; the row's
// name is enough to find it.
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

// Address values come in the order name, reading, two telephones, two mail addresses, memo. Empty
// ones are left out of the address forms, while the mail and bookmark forms keep their empty
// labels. A separator inside a value shifts all that follows: "A", "B", "k", "t1", "t2", "m1" fill
// the first six fields and the rest, "m2\\r\\nmemo", is the memo with its separator kept. Of the
// percent codes just "%20" is decoded, so "%2020" gives a space and "20". CP932 bytes pass
// unchanged, even a trail byte 0x5C that looks like a backslash.
const Row ROWS[] = {
    // Address book, DoCoMo.
    {"mecard_example", PayloadKind::AddressBook, Carrier::DoCoMo, Join({"Taro", "", "110", "", "", "", ""}),
     "MECARD:N:Taro;TEL:110;;"},
    {"mecard_all_empty", PayloadKind::AddressBook, Carrier::DoCoMo, Join({"", "", "", "", "", "", ""}),
     "MECARD:;"},
    {"mecard_all_fields", PayloadKind::AddressBook, Carrier::DoCoMo,
     Join({"Taro", "TARO", "1", "2", "a@b", "c@d", "memo"}),
     "MECARD:N:Taro;SOUND:TARO;TEL:1;TEL:2;EMAIL:a@b;EMAIL:c@d;NOTE:memo;;"},
    {"mecard_two_tels_in_order", PayloadKind::AddressBook, Carrier::DoCoMo,
     Join({"", "", "222", "111", "", "", ""}), "MECARD:TEL:222;TEL:111;;"},
    {"mecard_only_second_tel", PayloadKind::AddressBook, Carrier::DoCoMo,
     Join({"", "", "", "111", "", "", ""}), "MECARD:TEL:111;;"},
    {"mecard_memo_only", PayloadKind::AddressBook, Carrier::DoCoMo, Join({"", "", "", "", "", "", "memo"}),
     "MECARD:NOTE:memo;;"},
    {"mecard_semicolon_copied", PayloadKind::AddressBook, Carrier::DoCoMo,
     Join({"A;B", "", "", "", "a:b,c\\d", "", ""}), "MECARD:N:A;B;EMAIL:a:b,c\\d;;"},
    {"mecard_spaces_decoded", PayloadKind::AddressBook, Carrier::DoCoMo,
     Join({"Taro%20Yamada", "%41%2", "%2020", "", "", "", "a%20%20b"}),
     "MECARD:N:Taro Yamada;SOUND:%41%2;TEL: 20;NOTE:a  b;;"},
    {"mecard_separator_in_value", PayloadKind::AddressBook, Carrier::DoCoMo,
     Join({"A\\r\\nB", "k", "t1", "t2", "m1", "m2", "memo"}),
     "MECARD:N:A;SOUND:B;TEL:k;TEL:t1;EMAIL:t2;EMAIL:m1;NOTE:m2\\r\\nmemo;;"},
    {"mecard_cp932_bytes", PayloadKind::AddressBook, Carrier::DoCoMo,
     Join({"\x95\x5c\x8e\xa6", "\x83\x5c", "", "", "", "", ""}), // 表示, ソ (trail byte 0x5C)
     "MECARD:N:\x95\x5c\x8e\xa6;SOUND:\x83\x5c;;"},
    {"mecard_fewer_separators", PayloadKind::AddressBook, Carrier::DoCoMo, "Taro", "MECARD:N:Taro;;"},
    {"mecard_three_fields_only", PayloadKind::AddressBook, Carrier::DoCoMo, Join({"Taro", "", "110"}),
     "MECARD:N:Taro;TEL:110;;"},
    {"mecard_empty_argument", PayloadKind::AddressBook, Carrier::DoCoMo, "", "MECARD:;"},
    {"mecard_partial_separator_at_end", PayloadKind::AddressBook, Carrier::DoCoMo, "Taro\\r\\",
     "MECARD:N:Taro\\r\\;;"},

    // Address book, au (vodafone is checked to be identical).
    {"memory_example", PayloadKind::AddressBook, Carrier::Au, Join({"Taro", "", "110", "", "", "", ""}),
     std::string("MEMORY:") + CRLF + "NAME1:Taro" + CRLF + "TEL1:110" + CRLF},
    {"memory_all_empty", PayloadKind::AddressBook, Carrier::Au, Join({"", "", "", "", "", "", ""}),
     "MEMORY:\r\n"},
    {"memory_all_fields", PayloadKind::AddressBook, Carrier::Au,
     Join({"Taro", "TARO", "1", "2", "a@b", "c@d", "memo"}),
     "MEMORY:memo\r\nNAME1:Taro\r\nNAME2:TARO\r\nTEL1:1\r\nTEL2:2\r\nMAIL1:a@b\r\nMAIL2:c@d\r\n"},
    {"memory_only_second_tel", PayloadKind::AddressBook, Carrier::Au, Join({"", "", "", "111", "", "", ""}),
     "MEMORY:\r\nTEL2:111\r\n"},
    {"memory_memo_only", PayloadKind::AddressBook, Carrier::Au, Join({"", "", "", "", "", "", "m%20m"}),
     "MEMORY:m m\r\n"},
    {"memory_separator_in_value", PayloadKind::AddressBook, Carrier::Au,
     Join({"A\\r\\nB", "k", "t1", "t2", "m1", "m2", "memo"}),
     "MEMORY:m2\\r\\nmemo\r\nNAME1:A\r\nNAME2:B\r\nTEL1:k\r\nTEL2:t1\r\nMAIL1:t2\r\nMAIL2:m1\r\n"},
    {"memory_semicolon_copied", PayloadKind::AddressBook, Carrier::Au, Join({"A;B", "", "", "", "", "", ""}),
     "MEMORY:\r\nNAME1:A;B\r\n"},
    {"memory_fewer_separators", PayloadKind::AddressBook, Carrier::Au, "Taro", "MEMORY:\r\nNAME1:Taro\r\n"},
    {"memory_empty_argument", PayloadKind::AddressBook, Carrier::Au, "", "MEMORY:\r\n"},

    // E-mail.
    {"matmsg_full", PayloadKind::Mail, Carrier::DoCoMo, Join({"a@b", "Hi", "Hello"}),
     "MATMSG:TO:a@b;SUB:Hi;BODY:Hello;;"},
    {"matmsg_all_empty", PayloadKind::Mail, Carrier::DoCoMo, Join({"", "", ""}), "MATMSG:TO:;SUB:;BODY:;;"},
    {"matmsg_spaces_and_semicolons", PayloadKind::Mail, Carrier::DoCoMo,
     Join({"a@b", "x;y%20z", "Hello%20world%21"}), "MATMSG:TO:a@b;SUB:x;y z;BODY:Hello world%21;;"},
    {"matmsg_separator_in_subject", PayloadKind::Mail, Carrier::DoCoMo, Join({"a@b", "S\\r\\nT", "Body"}),
     "MATMSG:TO:a@b;SUB:S;BODY:T\\r\\nBody;;"},
    {"matmsg_fewer_separators", PayloadKind::Mail, Carrier::DoCoMo, "a@b", "MATMSG:TO:a@b;SUB:;BODY:;;"},
    {"matmsg_empty_argument", PayloadKind::Mail, Carrier::DoCoMo, "", "MATMSG:TO:;SUB:;BODY:;;"},
    {"mailto_full", PayloadKind::Mail, Carrier::Au, Join({"a@b", "Hi", "Hello"}),
     "MAILTO:a@b\r\nSUBJECT:Hi\r\nBODY:Hello\r\n"},
    {"mailto_all_empty", PayloadKind::Mail, Carrier::Au, Join({"", "", ""}),
     "MAILTO:\r\nSUBJECT:\r\nBODY:\r\n"},
    {"mailto_separator_in_subject", PayloadKind::Mail, Carrier::Au, Join({"a@b", "S\\r\\nT", "Body"}),
     "MAILTO:a@b\r\nSUBJECT:S\r\nBODY:T\\r\\nBody\r\n"},
    {"mailto_fewer_separators", PayloadKind::Mail, Carrier::Au, Join({"a@b", "Hi"}),
     "MAILTO:a@b\r\nSUBJECT:Hi\r\nBODY:\r\n"},

    // Bookmark (DoCoMo dialect whatever the carrier).
    {"mebkm_full", PayloadKind::Bookmark, Carrier::DoCoMo, Join({"Site", "http://example.jp/"}),
     "MEBKM:TITLE:Site;URL:http://example.jp/;;"},
    {"mebkm_all_empty", PayloadKind::Bookmark, Carrier::DoCoMo, Join({"", ""}), "MEBKM:TITLE:;URL:;;"},
    {"mebkm_empty_argument", PayloadKind::Bookmark, Carrier::DoCoMo, "", "MEBKM:TITLE:;URL:;;"},
    {"mebkm_spaces", PayloadKind::Bookmark, Carrier::DoCoMo, Join({"My%20Site", "http://x/a%20b?q=%41"}),
     "MEBKM:TITLE:My Site;URL:http://x/a b?q=%41;;"},
    {"mebkm_separator_in_title", PayloadKind::Bookmark, Carrier::DoCoMo, Join({"A\\r\\nB", "http://x/"}),
     "MEBKM:TITLE:A;URL:B\\r\\nhttp://x/;;"},
    {"mebkm_au_same_as_docomo", PayloadKind::Bookmark, Carrier::Au, Join({"Site", "http://x/"}),
     "MEBKM:TITLE:Site;URL:http://x/;;"},

    // Free text.
    {"free_plain", PayloadKind::FreeText, Carrier::DoCoMo, "Hello", "Hello"},
    {"free_empty_reported", PayloadKind::FreeText, Carrier::DoCoMo, "", std::nullopt},
    {"free_lines", PayloadKind::FreeText, Carrier::DoCoMo, Join({"line1", "line2", "", "line4"}),
     "line1\r\nline2\r\n\r\nline4"},
    {"free_only_space_is_not_empty", PayloadKind::FreeText, Carrier::DoCoMo, "%20", " "},
    {"free_only_separator_is_not_empty", PayloadKind::FreeText, Carrier::DoCoMo, "\\r\\n", "\r\n"},
    {"free_spaces_and_lines", PayloadKind::FreeText, Carrier::DoCoMo, "a%20b\\r\\n%20c%2", "a b\r\n c%2"},
    {"free_other_percent_kept", PayloadKind::FreeText, Carrier::DoCoMo, "100%25%41%", "100%25%41%"},
    {"free_partial_separators_kept", PayloadKind::FreeText, Carrier::DoCoMo, "a\\rb\\nc\\r\\",
     "a\\rb\\nc\\r\\"},
    {"free_semicolons_copied", PayloadKind::FreeText, Carrier::DoCoMo, "MECARD:N:A;;", "MECARD:N:A;;"},
    {"free_cp932_bytes", PayloadKind::FreeText, Carrier::DoCoMo, "\x83\x5c\\r\\n\x95\x5c\x8e\xa6",
     "\x83\x5c\r\n\x95\x5c\x8e\xa6"},
    {"free_au_same_as_docomo", PayloadKind::FreeText, Carrier::Au, "x\\r\\ny", "x\r\ny"},
};

// Both TEST_P bodies below run once for each row, so a new row is checked for its exact bytes and
// for equal au and vodafone output alike.
class PayloadTable : public ::testing::TestWithParam<Row> {};

TEST_P(PayloadTable, BuildsExactBytes) {
    const Row& row = GetParam();
    // Both sides may hold no value. A row without an expected string passes just when the builder
    // reports nothing; an empty string would fail, because an optional holding "" differs from an
    // empty optional.
    EXPECT_EQ(payload::BuildPayload(row.kind, row.carrier, row.argument), row.expected);
    // The kind's own builder gives the same.
    switch (row.kind) {
    // A row goes to one builder only, picked by its kind. This keeps the general entry and the
    // four special ones in step, so a change of format made in one path alone is caught.
    case PayloadKind::AddressBook:
        EXPECT_EQ(payload::BuildAddressPayload(row.carrier, row.argument), row.expected);
        break;
    case PayloadKind::Mail:
        EXPECT_EQ(payload::BuildMailPayload(row.carrier, row.argument), row.expected);
        break;
    // This builder and the free-text one take no carrier at all, which is why the loop after the
    // switch tries the carriers through BuildPayload.
    case PayloadKind::Bookmark: EXPECT_EQ(payload::BuildBookmarkPayload(row.argument), row.expected); break;
    case PayloadKind::FreeText: EXPECT_EQ(payload::BuildFreePayload(row.argument), row.expected); break;
    }
    // Bookmark and free text ignore the carrier.
    if (row.kind == PayloadKind::Bookmark || row.kind == PayloadKind::FreeText) {
        // Vodafone is named by no row, so for these two kinds its exact bytes are pinned here. The
        // row's own carrier is simply built a second time.
        for (Carrier other : {Carrier::DoCoMo, Carrier::Au, Carrier::Vodafone})
            EXPECT_EQ(payload::BuildPayload(row.kind, other, row.argument), row.expected)
                << "carrier " << static_cast<int>(other);
    }
}

// The row's carrier and expected bytes are not used here. For an address or mail row written for
// au, the exact check above fixes the au bytes and this equality carries them over to vodafone.
// For a DoCoMo row it says only that the two agree with each other, and for the empty free text
// that both report nothing.
TEST_P(PayloadTable, AuAndVodafoneAreIdentical) {
    const Row& row = GetParam();
    EXPECT_EQ(payload::BuildPayload(row.kind, Carrier::Au, row.argument),
              payload::BuildPayload(row.kind, Carrier::Vodafone, row.argument));
}

INSTANTIATE_TEST_SUITE_P(Payloads, PayloadTable, ::testing::ValuesIn(ROWS),
                         [](const ::testing::TestParamInfo<Row>& tested) {
                             // Replaces gtest's running number with the row's name, giving for
                             // example Payloads/PayloadTable.BuildsExactBytes/mecard_example.
                             // Inserting a row then leaves the names of the others, and any filter
                             // that uses them, as they were.
                             return std::string(tested.param.name);
                         });

TEST(EmptyFreeText, MessageKeepsItsText) {
    // Pins the full wording, so a change of the message has to be made here too. The literal is
    // compared as UTF-8, which this source must stay saved in.
    EXPECT_EQ(payload::EMPTY_FREE_TEXT_MESSAGE_UTF8, "QRコードに変換する文字列を入力してください。");
}

} // namespace
