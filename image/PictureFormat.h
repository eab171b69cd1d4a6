// The file formats of a symbol and how one is chosen: by name (-t, --format)
// or by a file name's extension.
#pragma once

#include "image/PictureStyle.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace image {

enum class FileFormat { Bmp, Png, Svg, Eps };

// One row per output format. The command line, the export dialog, the
// clipboard and the installed completion all take their lists from here.
struct OutputFormat {
    const char* name; // "png": the value of -t and --format
    std::optional<FileFormat> file; // none: the PDF label sheet, no file of one symbol
    const char* extension; // ".png"
    const char* mimeType; // "image/png"
    const char* dialogFilter; // the file dialog's description; nullptr: not offered there
    bool colours; // --foreground and --background
    bool dpi; // a physical resolution in the file
    bool batch; // a batch run writes it (one file per line, or the sheet)
    bool exportable; // the export dialog and the clipboard
    bool windows; // the Windows build writes it
    bool labelSheet; // all lines on one label sheet
};

// In the order the lists name them: png, svg, eps, bmp, pdf.
std::span<const OutputFormat> OutputFormats();
// By name, "png"; nothing for another.
const OutputFormat* OutputFormatNamed(std::string_view name);
// The row of a file format.
const OutputFormat& OutputFormatOf(FileFormat format);
// The names of the rows that pass, "png, svg or pdf": join between them, lastJoin
// before the last; first, when given and among them, leads.
std::string OutputFormatNames(bool (*passes)(const OutputFormat&), const char* join = ", ",
                              const char* lastJoin = " or ", const char* first = nullptr);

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
