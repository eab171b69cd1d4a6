// The address-to-command rules, without the engine.
#include "htmlhost/AppCommand.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks on plain strings how an address becomes a command: PageTextOfEncodedAddress gives the
// text behind a percent-encoded address, and AppCommandOf cuts off the prefix.
struct EncodedCase {
    const char* encoded;
    std::string text;
};

TEST(AppCommand, PageTextOfEncodedAddress) {
    // Decoding is a single pass: %2520 becomes %20 and is not decoded again, while a plain %20
    // stays. Incomplete escapes are kept, encoded line breaks vanish, and UTF-8 characters come
    // out as CP932.
    const EncodedCase cases[] = {
        {"app:free:a%20b", "app:free:a%20b"},
        {"app:free:%2520", "app:free:%20"},
        {"app:free:%25", "app:free:%"},
        {"app:free:%", "app:free:%"},
        {"app:free:%4", "app:free:%4"},
        {"app:free:%zz", "app:free:%zz"},
        {"app:free:%23%3F", "app:free:#?"},
        {"app:free:%E6%97%A5", "app:free:\x93\xfa"},
        {"app:free:a%0D%0Ab%0Ac", "app:free:abc"},
        {"app:free:%5Cr%5Cn", "app:free:\\r\\n"},
        {"app:free:%F0%9F%98%80", "app:free:\xf0\x9f\x98\x80"}, // no CP932 form: kept as UTF-8
    };
    for (const EncodedCase& c : cases)
        EXPECT_EQ(htmlhost::PageTextOfEncodedAddress(c.encoded), c.text) << c.encoded;
}

// A bare prefix is an empty command, which differs from nullopt, an address that is no command.
TEST(AppCommand, PrefixInAnyCase) {
    EXPECT_EQ(htmlhost::AppCommandOf("app:type:mail"), "type:mail");
    EXPECT_EQ(htmlhost::AppCommandOf("APP:type:mail"), "type:mail");
    EXPECT_EQ(htmlhost::AppCommandOf("App:type:mail"), "type:mail");
    EXPECT_EQ(htmlhost::AppCommandOf("app:"), "");
    EXPECT_EQ(htmlhost::AppCommandOf("app"), std::nullopt);
    EXPECT_EQ(htmlhost::AppCommandOf("apps:x"), std::nullopt);
    EXPECT_EQ(htmlhost::AppCommandOf("mosaikon://pages/i.html"), std::nullopt);
}

} // namespace
