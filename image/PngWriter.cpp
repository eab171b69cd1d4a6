/*
 * Builds a one-bit PNG in memory with libpng. BuildPng creates the library's structures and sets
 * the point that errors jump back to; WritePng then sets the header data and writes the rows, and
 * AppendToVector gathers the output in the caller's vector. On failure the partial bytes are
 * dropped and an empty vector is returned.
 */
#include "image/PngWriter.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>

namespace image {

namespace {

void AppendToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// A vector has nothing to flush, but passing null would make libpng fall back on its own flush for
// stdio files.
void NoFlush(png_structp) {}

// Everything libpng does, apart from the set-up: its errors jump back to
// BuildPng, where no local of this function is used again.
void WritePng(png_structp png, png_infop info, const MonoImage& picture, const PictureStyle& style,
              std::vector<uint8_t>& file) {
    const int moduleSize = std::clamp(style.moduleSize, 1, MAX_MODULE_SIZE);
    const auto pixels = static_cast<png_uint_32>(picture.Side() * moduleSize);
    // Rounds up to whole bytes: 29 modules at 3 pixels are 87 bits, which need 11 bytes.
    std::vector<uint8_t> row((pixels + 7) / 8);
    png_set_write_fn(png, &file, AppendToVector, NoFlush);
    // Rows repeat moduleSize times and runs are long: plain rows at a low
    // level compress about as well as the filters, in a fraction of the time.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 3);

    // The comparison includes alpha, so black on transparent white takes the palette path.
    const bool grey = style.foreground == BLACK && style.background == WHITE;
    png_set_IHDR(png, info, pixels, pixels, 1, grey ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    if (!grey) {
        // Index 0 the background, 1 the ink.
        png_color palette[2] = {{style.background.r, style.background.g, style.background.b},
                                {style.foreground.r, style.foreground.g, style.foreground.b}};
        png_set_PLTE(png, info, palette, 2);
        // Transparency is written per palette entry, in the palette's order, and left out when
        // both colours are opaque.
        if (style.background.a != 255 || style.foreground.a != 255) {
            png_byte alpha[2] = {style.background.a, style.foreground.a};
            png_set_tRNS(png, info, alpha, 2, nullptr);
        }
    }
    if (style.dpi > 0) {
        // PNG stores pixels per metre, and an inch is 0.0254 m: 300 dpi gives 11811.
        const auto perMetre = static_cast<png_uint_32>(std::lround(style.dpi / 0.0254));
        png_set_pHYs(png, info, perMetre, perMetre, PNG_RESOLUTION_METER);
    }
    png_write_info(png, info);
    for (int y = 0; y < picture.Side(); ++y) {
        // In one-bit greyscale 0 is black, so ink is 0 there; in the palette ink is index 1.
        PackBitRow(picture, y, moduleSize, !grey, row);
        for (int k = 0; k < moduleSize; ++k) png_write_row(png, row.data());
    }
    png_write_end(png, info);
}

} // namespace

std::vector<uint8_t> BuildPng(const MonoImage& picture, const PictureStyle& style, std::string* errorText) {
    std::vector<uint8_t> file;
    if (picture.Empty()) {
        if (errorText) *errorText = "no picture";
        return file;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // info is null when either creation failed, so one test covers both.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        if (errorText) *errorText = "out of memory";
        return file;
    }
    // Must be set before WritePng makes its calls. It returns 0 at first; a libpng error comes
    // back here with a nonzero value and takes the cleanup branch.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        file.clear();
        if (errorText) *errorText = "the PNG library failed";
        return file;
    }
    WritePng(png, info, picture, style, file);
    png_destroy_write_struct(&png, &info);
    return file;
}

} // namespace image
