// The symbol as text for a terminal or a plain-text file.
#pragma once

#include "image/SymbolImage.h"

#include <string>

namespace image {

enum class TerminalStyle {
    HalfBlocks, // two module rows per line, dark modules as ink (light terminals)
    InvertedHalfBlocks, // the same with light modules as ink (dark terminals)
    AnsiColours, // two spaces per module on a black or white background colour
    Ascii, // "##" per dark module, two spaces per light one
};

// The picture (one pixel per module, margin included) as lines of text.
// paintBlackOnWhite wraps each half-block line in black-on-white colours, so
// that a terminal's own colours cannot invert the symbol.
std::string TerminalPicture(const MonoImage& picture, TerminalStyle style, bool paintBlackOnWhite = false);

} // namespace image
