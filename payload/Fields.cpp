/*
 * Cuts arguments into fields and replaces substrings, which is also how spaces are decoded.
 */
#include "payload/Fields.h"

#include "payload/PayloadTypes.h"

namespace payload {

SplitResult SplitFields(std::string_view argument, std::size_t count) {
    SplitResult result;
    result.fields.reserve(count);
    std::string_view rest = argument;
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t at = rest.find(FIELD_SEPARATOR);
        if (at == std::string_view::npos) {
            result.fields.emplace_back(rest);
            // An empty rest holds no separator, so later rounds land here too: "a" with count 3
            // gives "a", "", "" and an empty remainder.
            rest = {};
        } else {
            result.fields.emplace_back(rest.substr(0, at));
            rest.remove_prefix(at + FIELD_SEPARATOR.size());
        }
    }
    result.remainder = std::string(rest);
    return result;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    // An empty from would be found at pos without moving it on, and the loop would never end; such
    // a text is copied unchanged.
    for (std::size_t at; !from.empty() && (at = text.find(from, pos)) != std::string_view::npos;
         pos = at + from.size()) {
        out.append(text.substr(pos, at - pos));
        out.append(to);
    }
    out.append(text.substr(pos));
    return out;
}

std::string DecodeSpaces(std::string_view text) { return ReplaceAll(text, "%20", " "); }

} // namespace payload
