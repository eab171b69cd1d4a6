// What the symbol of a text is, for the status bar: version, error-correction
// level, modules per side, and how much of its data capacity the text takes.
#pragma once

#include "app/SymbolState.h"

#include <optional>
#include <string>
#include <string_view>

namespace mosaikon {

struct SymbolFacts {
    int version = 0;
    char level = 'L';
    int modules = 0; // per side, quiet zone not counted
    int dataBytes = 0; // data codewords the text takes (terminator included)
    int capacityBytes = 0; // data codewords the version holds at this level
};

// The facts of the state's symbol; nothing when it has none.
std::optional<SymbolFacts> DescribeSymbol(const app::CSymbolState& state);
// "バージョン 5-L・37×37・62/108 バイト"
std::string SymbolFactsText(const SymbolFacts& facts);

} // namespace mosaikon
