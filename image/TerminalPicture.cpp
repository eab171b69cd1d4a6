/*
 * Turns a symbol picture into lines of text. TerminalPicture picks one of two renderers by style:
 * HalfBlocks packs two module rows into one line, PerModule writes two characters per module. Both
 * walk the square picture from the top row and end each line with a newline, resetting colours
 * before it.
 */
#include "image/TerminalPicture.h"

namespace image {

namespace {

const char* const FULL_BLOCK = "\u2588";
const char* const UPPER_HALF = "\u2580";
const char* const LOWER_HALF = "\u2584";

std::string HalfBlocks(const MonoImage& picture, bool inkIsLight, bool paint) {
    const int side = picture.Side();
    // A row below the picture counts as no ink in either polarity, so with an odd side of 29 the
    // fifteenth line holds row 28 over blank halves.
    auto ink = [&](int x, int y) { return y < side && picture.IsBlack(x, y) != inkIsLight; };
    std::string out;
    for (int y = 0; y < side; y += 2) {
        if (paint) out += "\x1b[30;107m";
        for (int x = 0; x < side; ++x) {
            const bool top = ink(x, y), bottom = y + 1 < side && ink(x, y + 1);
            out += top ? (bottom ? FULL_BLOCK : UPPER_HALF) : (bottom ? LOWER_HALF : " ");
        }
        if (paint) out += "\x1b[0m";
        out += '\n';
    }
    return out;
}

std::string PerModule(const MonoImage& picture, const char* dark, const char* light, bool colours) {
    const int side = picture.Side();
    std::string out;
    for (int y = 0; y < side; ++y) {
        // -1 equals neither colour, so the first module of a line sets one; later modules write an
        // escape only where the colour changes.
        int current = -1; // the background colour in force on this line
        for (int x = 0; x < side; ++x) {
            const bool black = picture.IsBlack(x, y);
            if (colours && current != black) {
                out += black ? "\x1b[40m" : "\x1b[107m";
                current = black;
            }
            out += black ? dark : light;
        }
        if (colours) out += "\x1b[0m";
        out += '\n';
    }
    return out;
}

} // namespace

std::string TerminalPicture(const MonoImage& picture, TerminalStyle style, bool paintBlackOnWhite) {
    switch (style) {
    case TerminalStyle::HalfBlocks: return HalfBlocks(picture, false, paintBlackOnWhite);
    case TerminalStyle::InvertedHalfBlocks: return HalfBlocks(picture, true, false);
    case TerminalStyle::AnsiColours: return PerModule(picture, "  ", "  ", true);
    case TerminalStyle::Ascii: return PerModule(picture, "##", "  ", false);
    }
    return {};
}

} // namespace image
