// PNG files of a symbol: one bit per pixel, greyscale for black on white,
// else indexed with the two colours (and their transparency).
#pragma once

#include "image/PictureStyle.h"

#include <cstdint>
#include <string>
#include <vector>

namespace image {

// The whole file for the picture (one pixel per module, margin included) at
// style.moduleSize pixels per module. Empty on failure, errorText set.
std::vector<uint8_t> BuildPng(const MonoImage& picture, const PictureStyle& style,
                              std::string* errorText = nullptr);

} // namespace image
