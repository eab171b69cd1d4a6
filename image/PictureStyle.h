// How the formats beside BMP draw a symbol: whole pixels per module, colours
// and the physical resolution. The picture they start from has one pixel per
// module with the margin already around it (RenderSymbol).
#pragma once

#include "image/SymbolImage.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace image {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Rgba&) const = default;
};

inline constexpr Rgba BLACK{0, 0, 0, 255};
inline constexpr Rgba WHITE{255, 255, 255, 255};

struct PictureStyle {
    int moduleSize = 4; // pixels (PNG, BMP), user units (SVG) or points (EPS) per module
    int margin = QUIET_ZONE; // modules of background around the symbol
    Rgba foreground = BLACK;
    Rgba background = WHITE; // alpha 0: transparent
    int dpi = 0; // 0: no physical resolution written
};

// The largest module size and margin the writers accept: a version-40 symbol
// at these is about 30,000 pixels square.
constexpr int MAX_MODULE_SIZE = 128;
constexpr int MAX_MARGIN = 64;
constexpr int MAX_DPI = 100000;

// "RRGGBB" or "RRGGBBAA", hexadecimal digits of either case.
std::optional<Rgba> ParseColour(std::string_view text);
// "#rrggbb" for SVG and the like.
std::string HexColour(const Rgba& colour);

// Calls f(x, y, length) for every horizontal run of black pixels, row by row,
// so that vector formats draw one shape per run instead of one per module.
template <typename F>
void ForEachBlackRun(const MonoImage& picture, F&& f) {
    const int side = picture.Side();
    for (int y = 0; y < side; ++y) {
        const uint8_t* row = picture.Row(y);
        for (int x = 0; x < side;) {
            if (!row[x]) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < side && row[x]) ++x;
            f(start, y, x - start);
        }
    }
}

// Packs picture row y into 1-bit pixels, moduleSize per module, the leftmost
// in the high bit of row[0]; the ink (dark modules) is 1 when inkIsOne, else 0.
// row holds at least (side * moduleSize + 7) / 8 bytes.
void PackBitRow(const MonoImage& picture, int y, int moduleSize, bool inkIsOne, std::vector<uint8_t>& row);

} // namespace image
