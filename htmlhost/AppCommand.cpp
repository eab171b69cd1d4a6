/*
 * Turns a navigation address into the text the command dispatchers work on, and picks out "app:"
 * commands. The address is percent-decoded, converted by TextFromUtf8 and then cleaned of line
 * breaks and spaces; the shorter functions drop the note on whether the text stayed UTF-8.
 */
#include "htmlhost/AppCommand.h"

#include "platform/TextCodec.h"

#include <QUrl>

namespace htmlhost {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One pass of percent-decoding; a "%" not followed by two hex digits stays.
std::string PercentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text: "%41" has size 3, so 0 + 2 < 3 holds and gives
        // "A", while a trailing "%4" is copied as it stands. Output is never decoded again:
        // "%2541" becomes "%41".
        if (text[i] == '%' && i + 2 < text.size()) {
            const int hi = HexValue(text[i + 1]);
            const int lo = HexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

} // namespace

platform::KeptText KeptPageTextOfEncodedAddress(std::string_view encoded) {
    const platform::KeptText decoded = platform::TextFromUtf8(PercentDecode(encoded));
    platform::KeptText out{{}, decoded.keptAsUtf8};
    out.bytes.reserve(decoded.bytes.size());
    // Working byte by byte is sound after the conversion, since CR, LF and space never occur as
    // the second byte of a CP932 character or inside a UTF-8 sequence.
    for (char c : decoded.bytes) {
        if (c == '\r' || c == '\n') continue;
        if (c == ' ')
            out.bytes += "%20";
        else
            out.bytes.push_back(c);
    }
    return out;
}

platform::KeptText KeptPageTextOfAddress(const QUrl& url) {
    const QByteArray encoded = url.toEncoded(QUrl::FullyEncoded);
    return KeptPageTextOfEncodedAddress(
        std::string_view(encoded.constData(), static_cast<std::size_t>(encoded.size())));
}

std::string PageTextOfEncodedAddress(std::string_view encoded) {
    return KeptPageTextOfEncodedAddress(encoded).bytes;
}

std::string PageTextOfAddress(const QUrl& url) { return KeptPageTextOfAddress(url).bytes; }

bool IsAppAddress(std::string_view address) {
    static constexpr std::string_view prefix = "app:";
    if (address.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = address[i];
        // Folds ASCII letters by hand, so the result does not depend on the locale.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

std::optional<std::string> AppCommandOf(std::string_view address) {
    if (!IsAppAddress(address)) return std::nullopt;
    // The prefix check guarantees four bytes, so substr cannot throw. A bare "app:" gives an empty
    // command, not nullopt.
    return std::string(address.substr(4));
}

} // namespace htmlhost
