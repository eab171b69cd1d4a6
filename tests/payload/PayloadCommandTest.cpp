// The wizard's payload command prefixes.
#include "payload/PayloadCommand.h"

#include <gtest/gtest.h>

#include <ostream>

namespace payload {

// Standing in namespace payload, this overload is found by argument-dependent lookup, so a failed
// EXPECT_EQ prints the kind's name. A value outside the four leaves the switch and is printed as
// its number.
inline void PrintTo(PayloadKind kind, std::ostream* os) {
    switch (kind) {
    case PayloadKind::AddressBook: *os << "AddressBook"; return;
    case PayloadKind::Mail: *os << "Mail"; return;
    case PayloadKind::FreeText: *os << "FreeText"; return;
    case PayloadKind::Bookmark: *os << "Bookmark"; return;
    }
    *os << "PayloadKind(" << static_cast<int>(kind) << ")";
}

} // namespace payload

namespace {

using payload::PayloadKind;

TEST(PayloadCommand, ParsesTheFourPrefixes) {
    struct Case {
        const char* command;
        PayloadKind kind;
        const char* argument;
    };
    // "\\r\\n" in these literals is four typed characters, not a line break. In "bookmark:free:x"
    // just the first prefix is taken off, which leaves "free:x" as the argument.
    for (const Case& c :
         {Case{"address:Taro\\r\\n", PayloadKind::AddressBook, "Taro\\r\\n"},
          Case{"mail:a@b", PayloadKind::Mail, "a@b"}, Case{"free:", PayloadKind::FreeText, ""},
          Case{"bookmark:free:x", PayloadKind::Bookmark, "free:x"}}) {
        auto parsed = payload::ParsePayloadCommand(c.command);
        ASSERT_TRUE(parsed) << c.command;
        EXPECT_EQ(parsed->kind, c.kind) << c.command;
        EXPECT_EQ(parsed->argument, c.argument) << c.command;
    }
}

TEST(PayloadCommand, ComparesExactly) {
    // "free" lacks its colon and "mailto:x" has more letters before it, so a match on the bare
    // word would wrongly accept both.
    for (const char* command : {"Address:x", "MAIL:x", "free", "size:100", "type:address", "mailto:x", ""})
        EXPECT_FALSE(payload::ParsePayloadCommand(command)) << command;
}

TEST(PayloadCommand, PrefixRoundTrips) {
    for (PayloadKind kind :
         {PayloadKind::AddressBook, PayloadKind::Mail, PayloadKind::FreeText, PayloadKind::Bookmark}) {
        // The added "z" shows where the prefix ends: one without its colon would not parse, and
        // one character too many would turn up in the argument.
        auto parsed = payload::ParsePayloadCommand(std::string(payload::CommandPrefix(kind)) + "z");
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->kind, kind);
        EXPECT_EQ(parsed->argument, "z");
    }
}

} // namespace
