/*
 * Turns incoming text into the bytes the suite keeps and words the user's notice when those bytes
 * stayed UTF-8. Input passes through TextOfInput or TextFromNative to TextFromUtf8, which settles
 * the keptAsUtf8 flag; TextToShow and Utf8SymbolNotice then take that flag along with the bytes.
 * Their one-argument forms work the flag out from the bytes instead.
 */
#include "platform/TextNotice.h"

#include "platform/TextCodec.h"

#include <set>

namespace platform {
namespace {

// Length of the well-formed UTF-8 sequence that starts with this byte.
std::size_t SequenceLength(unsigned char lead) {
    // Meaningful only for the first byte of a character in checked UTF-8: a continuation byte such
    // as 0x85 would come out as 2.
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// At most this many characters are named; more end in "など".
constexpr std::size_t MAX_NAMED = 5;

} // namespace

std::string CharactersOutsideCp932(std::string_view utf8) {
    std::string out;
    if (!IsValidUtf8(utf8)) return out;
    // The views point into utf8, so no character is copied to detect repeats.
    std::set<std::string_view> seen;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t length = SequenceLength(static_cast<unsigned char>(utf8[i]));
        const std::string_view character = utf8.substr(i, length);
        i += length;
        if (length == 1 || seen.count(character)) continue;
        seen.insert(character);
        if (!FitsCp932(character)) out += character;
    }
    return out;
}

bool IsKeptAsUtf8(std::string_view bytes) { return IsValidUtf8(bytes) && !FitsCp932(bytes); }

// Equal bytes alone prove nothing, since ASCII comes back unchanged too; the second test keeps the
// flag false for it.
KeptText TextFromUtf8(std::string_view utf8) {
    KeptText text{Utf8ToCp932(utf8), false};
    // unchanged: ASCII, or a text CP932 cannot hold
    text.keptAsUtf8 = text.bytes == utf8 && IsKeptAsUtf8(utf8);
    return text;
}

KeptText TextFromNative(std::string_view native) { return TextFromUtf8(native); }

std::optional<InputText> TextOfInput(std::string bytes, InputEncoding encoding, std::string* problem) {
    const bool utf8 =
        encoding == InputEncoding::Utf8 || (encoding == InputEncoding::Auto && LooksLikeUtf8Text(bytes));
    if (!utf8) return InputText{{std::move(bytes), false}, false};
    if (bytes.starts_with(UTF8_BOM)) bytes.erase(0, UTF8_BOM.size());
    // Auto can get here on the strength of a byte-order mark alone, so the bytes behind it still
    // need checking.
    if (!IsValidUtf8(bytes)) {
        if (problem) *problem = "the input is not valid UTF-8";
        return std::nullopt;
    }
    return InputText{TextFromUtf8(bytes), true};
}

std::string TextToShow(std::string_view bytes) { return TextToShow(bytes, IsKeptAsUtf8(bytes)); }

std::string TextToShow(std::string_view bytes, bool keptAsUtf8) {
    return keptAsUtf8 ? std::string(bytes) : Cp932ToUtf8(bytes);
}

std::string Utf8SymbolNotice(std::string_view bytes) { return Utf8SymbolNotice(bytes, IsKeptAsUtf8(bytes)); }

std::string Utf8SymbolNotice(std::string_view bytes, bool keptAsUtf8) {
    if (!keptAsUtf8) return {};
    const std::string characters = CharactersOutsideCp932(bytes);
    std::string named;
    std::size_t count = 0;
    for (std::size_t i = 0; i < characters.size(); ++count) {
        const std::size_t length = SequenceLength(static_cast<unsigned char>(characters[i]));
        // The sixth character only triggers the ending: seven characters give five names and など.
        if (count == MAX_NAMED) {
            named += "など";
            break;
        }
        named += "「" + characters.substr(i, length) + "」";
        i += length;
    }
    return "このQRコードはUTF-8で作られています。CP932にない文字" + named + "を含むためです。";
}

} // namespace platform
