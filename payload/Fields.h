// Splitting an argument into fields and decoding its "%20" escapes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace payload {

struct SplitResult {
    std::vector<std::string> fields; // always exactly count fields
    std::string remainder; // everything after separator number count
};

// Field i is the text before the i-th field separator; the remainder keeps any
// further separators. When the separators run out, the field that was still
// being read takes the rest of the argument and the later ones are empty.
SplitResult SplitFields(std::string_view argument, std::size_t count);

// Every occurrence of `from` replaced by `to`, scanning left to right, not rescanning.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

// Every "%20" becomes one space; no other percent sequence is decoded.
std::string DecodeSpaces(std::string_view text);

} // namespace payload
