/*
 * Writes a symbol as SVG or EPS text, both drawn from the horizontal dark runs that
 * ForEachBlackRun hands over. The two builders work in module units and leave the enlargement to
 * the format: SVG through its viewBox, EPS through a scale operator. In both the background comes
 * first, since later shapes paint over earlier ones.
 */
#include "image/VectorWriters.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace image {

namespace {

void AppendInt(std::string& out, int value) {
    // Sixteen characters hold the longest 32-bit int, sign included; to_chars adds no terminating
    // zero, so the end pointer sets the length.
    char buf[16];
    const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    out.append(buf, end);
}

// "0.502" for 128: three decimals are finer than the eight bits of a channel.
std::string Fraction(uint8_t value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.3f", value / 255.0);
    return buf;
}

std::string SvgPaint(const char* attribute, const Rgba& colour) {
    std::string paint = std::string(" ") + attribute + "=\"" + HexColour(colour) + "\"";
    // Opacity is a separate attribute, left out for an opaque colour: alpha 128 adds
    // fill-opacity="0.502".
    if (colour.a != 255) paint += std::string(" ") + attribute + "-opacity=\"" + Fraction(colour.a) + "\"";
    return paint;
}

std::string PsColour(const Rgba& colour) {
    return Fraction(colour.r) + " " + Fraction(colour.g) + " " + Fraction(colour.b) + " setrgbcolor\n";
}

} // namespace

std::string BuildSvg(const MonoImage& picture, const PictureStyle& style) {
    const int side = picture.Side();
    // Side 29 at module size 4 gives a width of 116 over a viewBox of 29, so path coordinates stay
    // whole modules.
    const int pixels = side * std::clamp(style.moduleSize, 1, MAX_MODULE_SIZE);
    std::string out;
    out.reserve(1024 + static_cast<size_t>(side) * side);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"";
    AppendInt(out, pixels);
    out += "\" height=\"";
    AppendInt(out, pixels);
    out += "\" viewBox=\"0 0 ";
    AppendInt(out, side);
    out += " ";
    AppendInt(out, side);
    out += "\" shape-rendering=\"crispEdges\">\n";
    if (style.background.a != 0) {
        out += "<rect width=\"100%\" height=\"100%\"" + SvgPaint("fill", style.background) + "/>\n";
    }
    out += "<path" + SvgPaint("fill", style.foreground) + " d=\"";
    // Absolute moves, relative sides: "M x y h len v1 h -len z" per run.
    ForEachBlackRun(picture, [&](int x, int y, int length) {
        out += 'M';
        AppendInt(out, x);
        out += ' ';
        AppendInt(out, y);
        out += 'h';
        AppendInt(out, length);
        out += "v1h-";
        AppendInt(out, length);
        out += 'z';
    });
    out += "\"/>\n</svg>\n";
    return out;
}

std::string BuildEps(const MonoImage& picture, const PictureStyle& style) {
    const int side = picture.Side();
    const int unit = std::clamp(style.moduleSize, 1, MAX_MODULE_SIZE);
    // The bounding box is in points, outside the scale below, so it needs the multiplied size.
    const int points = side * unit;
    std::string out;
    out.reserve(1024 + static_cast<size_t>(side) * side * 2);
    out += "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 ";
    AppendInt(out, points);
    out += ' ';
    AppendInt(out, points);
    out += "\n%%Creator: Mosaikon\n%%LanguageLevel: 2\n%%Pages: 1\n%%EndComments\n"
           "gsave\n";
    AppendInt(out, unit);
    out += ' ';
    AppendInt(out, unit);
    out += " scale\n";
    if (style.background.a != 0) {
        out += PsColour(style.background) + "0 0 ";
        AppendInt(out, side);
        out += ' ';
        AppendInt(out, side);
        out += " rectfill\n";
    }
    out += PsColour(style.foreground);
    // One rectangle per run: x y width R, counted from the bottom row up.
    out += "/R { 1 rectfill } bind def\n";
    ForEachBlackRun(picture, [&](int x, int y, int length) {
        AppendInt(out, x);
        out += ' ';
        // PostScript's y axis points up and a rectangle starts at its lower edge: with side 29,
        // row 0 goes to y 28 and row 28 to y 0.
        AppendInt(out, side - 1 - y);
        out += ' ';
        AppendInt(out, length);
        out += " R\n";
    });
    out += "grestore\nshowpage\n%%EOF\n";
    return out;
}

} // namespace image
