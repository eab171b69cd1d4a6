// Files and pictures compared byte for byte. A failure says where they part
// and shows the bytes around it, instead of printing both whole (a bitmap is
// kilobytes of escapes, a large file megabytes).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace samebytes {

// At most eight bytes before position at, and eight from it on, with the byte at that position in
// brackets. For at = 20 in 100 bytes the range is 12 to 28, with dots on both sides. The position
// may equal the size, when one text is the start of the other; "[end]" then stands where the byte
// would be.
inline std::string HexAround(std::string_view bytes, std::size_t at) {
    static const char* digits = "0123456789ABCDEF";
    const std::size_t from = at < 8 ? 0 : at - 8;
    const std::size_t to = std::min(bytes.size(), at + 8);
    std::string out = from > 0 ? "... " : "";
    for (std::size_t i = from; i < to; ++i) {
        // Plain char may be signed; a byte such as 0x83 would then shift to a negative index into
        // digits.
        const auto byte = static_cast<unsigned char>(bytes[i]);
        out += i == at ? "[" : "";
        out += digits[byte >> 4];
        out += digits[byte & 15];
        out += i == at ? "] " : " ";
    }
    if (at >= bytes.size()) out += "[end]";
    if (to < bytes.size()) out += "...";
    return out;
}

} // namespace samebytes

inline testing::AssertionResult SameBytes(std::string_view actual, std::string_view expected) {
    if (actual == expected) return testing::AssertionSuccess();
    // The four-iterator form stops at the shorter end, so "AB" against "ABC" gives 2, not a read
    // past the end.
    const std::size_t at = static_cast<std::size_t>(
        std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end()).first - actual.begin());
    return testing::AssertionFailure() << actual.size() << " bytes where " << expected.size()
                                       << " were expected, first difference at byte " << at
                                       << "\n  actual:   " << samebytes::HexAround(actual, at)
                                       << "\n  expected: " << samebytes::HexAround(expected, at);
}

// A std::string converts equally well to string_view and to optional<string>, so without this
// exact match such a call would be ambiguous.
inline testing::AssertionResult SameBytes(const std::string& actual, std::string_view expected) {
    return SameBytes(std::string_view(actual), expected);
}

inline testing::AssertionResult SameBytes(const std::optional<std::string>& actual,
                                          std::string_view expected) {
    // Nothing read fails even when the expected bytes are empty, so a missing file never equals an
    // empty one.
    if (!actual) return testing::AssertionFailure() << "nothing could be read";
    return SameBytes(std::string_view(*actual), expected);
}
