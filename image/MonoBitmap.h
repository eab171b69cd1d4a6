// The monochrome Windows BMP file: 1 bit per pixel, bottom-up rows, a two-entry
// colour table (0 black, 1 white), 3780 pixels per metre.
#pragma once

#include "image/SymbolImage.h"
#include "platform/SettingsSchema.h"

#include <cstdint>
#include <vector>

namespace image {

constexpr int BMP_HEADERS_SIZE = 62; // file header, info header, colour table

// Bytes per stored row: n bits rounded up to whole 32-bit words.
constexpr int BmpStride(int n) { return (n + 31) / 32 * 4; }

// The whole file for the picture scaled to n x n pixels (n clamped to 0..300).
std::vector<uint8_t> BuildMonochromeBmp(const MonoImage& picture, int n);
// The same without the 0..300 range, for pictures drawn at whole pixels per
// module (n < 0 gives an empty picture).
std::vector<uint8_t> BuildMonochromeBmpOfSide(const MonoImage& picture, int n);

} // namespace image
