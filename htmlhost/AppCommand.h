// "app:" addresses: how the pages talk to the program. A page navigates to
// "app:" followed by a command; the view cancels that navigation and hands the
// command to its dispatcher.
#pragma once

#include "platform/TextNotice.h"

#include <optional>
#include <string>
#include <string_view>

class QUrl;

namespace htmlhost {

// The address as the page wrote it, as the dispatchers expect it: the pages
// escape each value with encodeURIComponent, so the address is percent-decoded
// once, converted from UTF-8 to CP932, line breaks (CR, LF) are dropped and
// every space is written as "%20". Nothing else is escaped.
// The kept form also says whether the text stayed UTF-8 (CP932 could not hold
// a character of it).
platform::KeptText KeptPageTextOfEncodedAddress(std::string_view encoded);
platform::KeptText KeptPageTextOfAddress(const QUrl& url);
std::string PageTextOfEncodedAddress(std::string_view encoded);
std::string PageTextOfAddress(const QUrl& url);

// Whether the first four bytes are "app:" in any letter case.
bool IsAppAddress(std::string_view address);

// The command of an "app:" address (the text after its first four
// characters, possibly empty); nothing for any other address.
std::optional<std::string> AppCommandOf(std::string_view address);

} // namespace htmlhost
