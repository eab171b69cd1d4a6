/*
 * Holds the table of output formats, answers lookups by name, format or extension from it, and
 * turns a symbol image into the bytes of a file. The row order is the order in which names are
 * listed. The PDF row carries no FileFormat, so lookups that return one give nothing for it.
 * BuildModuleFile first sets the margin through WithMargin and then hands the picture to the
 * writer of the format.
 */
#include "image/PictureFormat.h"

#include "image/MonoBitmap.h"
#include "image/PngWriter.h"
#include "image/VectorWriters.h"

#include <algorithm>

namespace image {

namespace {

// name, file, extension, MIME type, dialog filter,
// colours, dpi, batch, export, Windows, label sheet
constexpr OutputFormat FORMATS[] = {
    {"png", FileFormat::Png, ".png", "image/png", "PNG 画像 (*.png)", true, true, true, true, true, false},
    {"svg", FileFormat::Svg, ".svg", "image/svg+xml", "SVG 画像 (*.svg)", true, false, true, true, true,
     false},
    {"eps", FileFormat::Eps, ".eps", "application/postscript", nullptr, true, false, false, false, true,
     false},
    {"bmp", FileFormat::Bmp, ".bmp", "image/bmp", nullptr, false, false, true, false, true, false},
    {"pdf", std::nullopt, ".pdf", "application/pdf", nullptr, false, false, true, false, false, true},
};

} // namespace

std::span<const OutputFormat> OutputFormats() { return FORMATS; }

const OutputFormat* OutputFormatNamed(std::string_view name) {
    for (const auto& f : FORMATS)
        if (name == f.name) return &f;
    return nullptr;
}

const OutputFormat& OutputFormatOf(FileFormat format) {
    for (const auto& f : FORMATS)
        if (f.file == format) return f;
    return FORMATS[0]; // every FileFormat has its row
}

// Collects the passing names first, because the joiner depends on which one is last. An unknown
// first, or one that does not pass, is ignored; otherwise it leads and is skipped in the table
// loop so that it appears once.
std::string OutputFormatNames(bool (*passes)(const OutputFormat&), const char* join, const char* lastJoin,
                              const char* first) {
    std::vector<std::string_view> names;
    if (first)
        if (const OutputFormat* f = OutputFormatNamed(first); f && passes(*f)) names.emplace_back(f->name);
    for (const auto& f : FORMATS)
        if (passes(f) && (!first || std::string_view(f.name) != first)) names.emplace_back(f.name);
    std::string text;
    for (size_t i = 0; i < names.size(); ++i) {
        // Two names get only lastJoin, as in "png or svg", since index 1 is already the last; a
        // single name gets no joiner.
        if (i > 0) text += i + 1 == names.size() ? lastJoin : join;
        text += names[i];
    }
    return text;
}

std::optional<FileFormat> FileFormatNamed(std::string_view name) {
    const OutputFormat* f = OutputFormatNamed(name);
    // Nothing comes back both for an unknown name and for "pdf", whose row has no file.
    return f ? f->file : std::nullopt;
}

namespace {

// The extension with its dot, empty when there is none.
std::string_view ExtensionOf(std::string_view path) {
    // Cutting at the last slash first keeps a dot in a folder name from counting: "a.b/c" has no
    // extension.
    const size_t slash = path.find_last_of('/');
    const std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const size_t dot = base.find_last_of('.');
    // A dot at position 0 marks a hidden file, not an extension. A trailing dot does count: "x."
    // gives ".", which matches no row.
    return dot == std::string_view::npos || dot == 0 ? std::string_view() : base.substr(dot);
}

} // namespace

bool HasExtension(std::string_view path) { return !ExtensionOf(path).empty(); }

std::optional<FileFormat> FileFormatOfPath(std::string_view path) {
    std::string extension(ExtensionOf(path));
    if (extension.empty()) return std::nullopt;
    // Lowers ASCII letters only, whatever the locale: 'P' is 80, and 80 + 32 is 'p'. Other bytes
    // pass unchanged.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    for (const auto& f : FORMATS)
        if (f.file && extension == f.extension) return f.file;
    return std::nullopt;
}

const char* FileExtension(FileFormat format) { return OutputFormatOf(format).extension; }

// Expects an image with a border of QUIET_ZONE pixels, which is cut off before the new margin is
// put around. A 29-pixel image holds 29 - 8 = 21 modules, so margin 2 gives a side of 25. An image
// too small for that border counts as having no modules, and the result is margin alone.
MonoImage WithMargin(const MonoImage& symbolImage, int margin) {
    margin = std::clamp(margin, 0, MAX_MARGIN);
    const int modules = std::max(symbolImage.Side() - 2 * QUIET_ZONE, 0);
    MonoImage picture(modules + 2 * margin);
    for (int y = 0; y < modules; ++y)
        std::copy_n(symbolImage.Row(y + QUIET_ZONE) + QUIET_ZONE, modules, picture.Row(y + margin) + margin);
    return picture;
}

std::vector<uint8_t> BuildModuleFile(FileFormat format, const MonoImage& symbolImage,
                                     const PictureStyle& style, std::string* errorText) {
    const MonoImage picture = WithMargin(symbolImage, style.margin);
    switch (format) {
    case FileFormat::Bmp:
        // The BMP writer takes a side in pixels, not a module size: 29 modules at 4 pixels make
        // 116. A whole multiple keeps all modules equally wide.
        return BuildMonochromeBmpOfSide(picture,
                                        picture.Side() * std::clamp(style.moduleSize, 1, MAX_MODULE_SIZE));
    case FileFormat::Png: return BuildPng(picture, style, errorText);
    case FileFormat::Svg: {
        const std::string text = BuildSvg(picture, style);
        return {text.begin(), text.end()};
    }
    case FileFormat::Eps: {
        const std::string text = BuildEps(picture, style);
        return {text.begin(), text.end()};
    }
    }
    return {};
}

} // namespace image
