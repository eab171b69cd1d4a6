// Independent QR Code readers used as test oracles: zxing-cpp and zbar,
// wrapped to decode any 8-bit gray image and hand back the raw content bytes.
#pragma once

#include "tests/support/QrReference.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qroracle {

// 8-bit gray image, row-major, 0 black and 255 white.
struct GrayImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    GrayImage() = default;
    GrayImage(int w, int h, uint8_t fill = 255)
        : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
    uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    uint8_t& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Renders the matrix black on white, moduleScale pixels per module, with a
// light border of quietZone modules on every side.
GrayImage MatrixToImage(const ModuleMatrix& matrix, int moduleScale, int quietZone = 4);

struct DecodedSymbol {
    std::string bytes; // the content bytes as stored, no charset conversion
    std::optional<char> ecLevel; // 'L', 'M', 'Q' or 'H' where the reader reports it
    // The text the reader would show (UTF-8): the bytes decoded by the
    // character set an ECI names, else by the reader's guess. zbar's only
    // when asked for (it takes a second scan).
    std::string text;
    bool hasEci = false; // zxing-cpp only
};

// Looks for one QR Code symbol in the image. zxing-cpp first tries the image
// as a pure symbol (the whole image one symbol with its quiet zone), then a
// full search; zbar always searches.
std::optional<DecodedSymbol> DecodeWithZxing(const GrayImage& image);
std::optional<DecodedSymbol> DecodeWithZbar(const GrayImage& image, bool withText = false);

} // namespace qroracle
