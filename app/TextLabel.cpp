#include "app/TextLabel.h"

#include "platform/TextCodec.h"

namespace mosaikon {
namespace {

constexpr std::string_view ELLIPSIS = "\xE2\x80\xA6"; // …

// The first MAX_DISPLAY_CHARACTERS characters of well-formed UTF-8, and
// whether that is all of it.
std::string_view FirstCharacters(std::string_view utf8, bool& whole) {
    std::size_t end = 0;
    for (int characters = 0; end < utf8.size() && characters < MAX_DISPLAY_CHARACTERS; ++characters) {
        const auto lead = static_cast<unsigned char>(utf8[end]);
        end += lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    }
    whole = end >= utf8.size();
    return utf8.substr(0, std::min(end, utf8.size()));
}

} // namespace

std::string TextLabel(std::string_view bytes, bool keptAsUtf8) {
    bool whole = true;
    if (keptAsUtf8) {
        std::string label(FirstCharacters(bytes, whole));
        return whole ? label : label + std::string(ELLIPSIS);
    }
    // A CP932 character takes one or two bytes: the first MAX_DISPLAY_CHARACTERS
    // characters lie within twice as many bytes (and one more); whatever is cut
    // off at that end lies beyond them.
    const std::size_t enough = 2 * static_cast<std::size_t>(MAX_DISPLAY_CHARACTERS) + 1;
    const std::string shown = platform::Cp932ToUtf8(bytes.substr(0, enough));
    std::string label(FirstCharacters(shown, whole));
    if (whole && bytes.size() <= enough) return label;
    return label + std::string(ELLIPSIS);
}

} // namespace mosaikon
