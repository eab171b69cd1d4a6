// Pictures of symbols in the file formats and terminal texts, turned back
// into gray images by tools that share no code with the writers: libpng,
// rsvg-convert, Ghostscript, and a small terminal renderer.
#pragma once

#include "tests/support/QrReaders.h"

#include <optional>
#include <string>

namespace qroracle {

// A PNG file of any colour type, composed on white and made gray.
std::optional<GrayImage> ReadPng(const std::string& bytes);
// The PNG's pHYs resolution in pixels per metre (x), when it has one.
std::optional<unsigned> PngPixelsPerMetre(const std::string& bytes);

// An SVG file rendered by rsvg-convert, on white.
std::optional<GrayImage> RenderSvg(const std::string& svgPath);
// An EPS file rendered by Ghostscript at dpi, cropped to its bounding box.
std::optional<GrayImage> RenderEps(const std::string& epsPath, int dpi = 72);

// A page (from 1) of a PDF file rendered by poppler's pdftoppm at dpi, gray;
// with a part given, only those pixels of it (a whole page at a high
// resolution is hundreds of megabytes).
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};
std::optional<GrayImage> RenderPdfPage(const std::string& pdfPath, int page, int dpi,
                                       const PixelRect& part = {});

// A terminal's picture of text: every character cell cellWidth x
// 2 * cellHeight pixels; half blocks light their half; ANSI background
// colours 40 (black), 47 and 107 (white) paint the cell; other characters
// than spaces and half blocks are ink. ink and paper are the terminal's
// foreground and background gray levels (a light terminal: 0 on 255).
GrayImage RenderTerminalText(const std::string& text, uint8_t ink, uint8_t paper, int cellWidth = 4,
                             int cellHeight = 4);

} // namespace qroracle
