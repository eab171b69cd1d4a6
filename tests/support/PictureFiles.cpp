#include "tests/support/PictureFiles.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include <unistd.h>

namespace qroracle {

std::optional<GrayImage> ReadPng(const std::string& bytes) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
    image.format = PNG_FORMAT_GRAY;
    GrayImage out(static_cast<int>(image.width), static_cast<int>(image.height));
    png_color white{255, 255, 255};
    if (!png_image_finish_read(&image, &white, out.pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return out;
}

std::optional<unsigned> PngPixelsPerMetre(const std::string& bytes) {
    // Chunks after the 8-byte signature: length, type, data, CRC.
    for (size_t at = 8; at + 8 <= bytes.size();) {
        auto u32 = [&](size_t p) {
            return static_cast<unsigned>(static_cast<uint8_t>(bytes[p])) << 24 |
                   static_cast<unsigned>(static_cast<uint8_t>(bytes[p + 1])) << 16 |
                   static_cast<unsigned>(static_cast<uint8_t>(bytes[p + 2])) << 8 |
                   static_cast<uint8_t>(bytes[p + 3]);
        };
        const unsigned length = u32(at);
        if (bytes.compare(at + 4, 4, "pHYs") == 0 && length == 9 && at + 17 <= bytes.size() &&
            bytes[at + 16] == 1)
            return u32(at + 8);
        at += 12 + static_cast<size_t>(length);
    }
    return std::nullopt;
}

namespace {

std::optional<GrayImage> RunToPng(const std::string& command, const std::string& pngPath) {
    const std::string line = command + " >/dev/null 2>&1";
    if (std::system(line.c_str()) != 0) return std::nullopt;
    std::ifstream in(pngPath, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::remove(pngPath.c_str());
    return ReadPng(bytes);
}

std::string Quoted(const std::string& path) {
    std::string q = "'";
    for (char c : path) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

} // namespace

std::optional<GrayImage> RenderSvg(const std::string& svgPath) {
    const std::string png = svgPath + ".rendered.png";
    return RunToPng("rsvg-convert --background-color=white -o " + Quoted(png) + " " + Quoted(svgPath), png);
}

std::optional<GrayImage> RenderEps(const std::string& epsPath, int dpi) {
    const std::string png = epsPath + ".rendered.png";
    return RunToPng("gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -sDEVICE=pnggray -r" + std::to_string(dpi) +
                        " -sOutputFile=" + Quoted(png) + " " + Quoted(epsPath),
                    png);
}

std::optional<GrayImage> RenderPdfPage(const std::string& pdfPath, int page, int dpi, const PixelRect& part) {
    const std::string prefix = pdfPath + ".page" + std::to_string(page);
    std::string crop;
    if (part.width > 0 && part.height > 0)
        crop = " -x " + std::to_string(part.x) + " -y " + std::to_string(part.y) + " -W " +
               std::to_string(part.width) + " -H " + std::to_string(part.height);
    return RunToPng("pdftoppm -png -gray -singlefile -r " + std::to_string(dpi) + crop + " -f " +
                        std::to_string(page) + " -l " + std::to_string(page) + " " + Quoted(pdfPath) + " " +
                        Quoted(prefix),
                    prefix + ".png");
}

GrayImage RenderTerminalText(const std::string& text, uint8_t ink, uint8_t paper, int cellWidth,
                             int cellHeight) {
    struct Cell {
        bool top = false, bottom = false; // ink in the upper / lower half
        int background = -1; // a painted background gray, or -1 for the paper
    };
    std::vector<std::vector<Cell>> lines(1);
    int background = -1;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            lines.emplace_back();
            ++i;
        } else if (c == 0x1b && i + 1 < text.size() && text[i + 1] == '[') {
            const size_t end = text.find('m', i);
            if (end == std::string::npos) break;
            std::string params = text.substr(i + 2, end - i - 2) + ";";
            for (size_t at = 0; at < params.size();) {
                const size_t semi = params.find(';', at);
                const int code = std::atoi(params.substr(at, semi - at).c_str());
                if (code == 0) background = -1;
                if (code == 40) background = 0;
                if (code == 47 || code == 107) background = 255;
                at = semi + 1;
            }
            i = end + 1;
        } else {
            Cell cell;
            cell.background = background;
            size_t length = 1;
            if (text.compare(i, 3, "\u2588") == 0) {
                cell.top = cell.bottom = true;
                length = 3;
            } else if (text.compare(i, 3, "\u2580") == 0) {
                cell.top = true;
                length = 3;
            } else if (text.compare(i, 3, "\u2584") == 0) {
                cell.bottom = true;
                length = 3;
            } else if (c != ' ') {
                cell.top = cell.bottom = true;
            }
            lines.back().push_back(cell);
            i += length;
        }
    }
    if (lines.back().empty()) lines.pop_back();
    size_t columns = 0;
    for (const auto& line : lines) columns = std::max(columns, line.size());
    const int margin = 4 * cellWidth; // paper around, as a terminal window has
    GrayImage out(static_cast<int>(columns) * cellWidth + 2 * margin,
                  static_cast<int>(lines.size()) * 2 * cellHeight + 2 * margin, paper);
    for (size_t row = 0; row < lines.size(); ++row)
        for (size_t col = 0; col < lines[row].size(); ++col) {
            const Cell& cell = lines[row][col];
            for (int dy = 0; dy < 2 * cellHeight; ++dy)
                for (int dx = 0; dx < cellWidth; ++dx) {
                    const bool inked = dy < cellHeight ? cell.top : cell.bottom;
                    const uint8_t ground =
                        cell.background < 0 ? paper : static_cast<uint8_t>(cell.background);
                    out.at(margin + static_cast<int>(col) * cellWidth + dx,
                           margin + static_cast<int>(row) * 2 * cellHeight + dy) = inked ? ink : ground;
                }
        }
    return out;
}

} // namespace qroracle
