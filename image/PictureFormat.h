// The file formats of a symbol and how one is chosen: by name (-t, --format)
// or by a file name's extension.
#pragma once

#include "image/PictureStyle.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace image {

enum class FileFormat { Bmp, Png, Svg, Eps };

// "bmp", "png", "svg", "eps".
std::optional<FileFormat> FileFormatNamed(std::string_view name);
// By the extension, of either case: "x.PNG" is PNG; none or another: nothing.
std::optional<FileFormat> FileFormatOfPath(std::string_view path);
// Whether the file name (after the last '/') has an extension: "a.b", not "a" or ".profile".
bool HasExtension(std::string_view path);
// ".bmp", ".png", ...
const char* FileExtension(FileFormat format);

// The symbol image (one pixel per module, 4-module quiet zone) with a margin
// of another width, in modules.
MonoImage WithMargin(const MonoImage& symbolImage, int margin);

// The file of the symbol image in the format at whole modules of
// style.moduleSize pixels with style.margin modules around; a BMP stays
// black on white. Empty on failure, errorText set.
std::vector<uint8_t> BuildModuleFile(FileFormat format, const MonoImage& symbolImage,
                                     const PictureStyle& style, std::string* errorText = nullptr);

} // namespace image
