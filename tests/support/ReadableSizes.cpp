#include "tests/support/ReadableSizes.h"

#include "tests/support/QrReference.h"

#include <cstdint>
#include <map>
#include <sstream>

namespace qroracle {

namespace {

uint32_t Le32(const std::string& data, std::size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(data[at + i]);
    return v;
}

const char* const COLUMNS[] = {"W-1", "W", "2W", "150", "300"};

} // namespace

std::optional<GrayImage> MonochromeBmpImage(const std::string& data) {
    if (data.size() < 62 || data.compare(0, 2, "BM") != 0) return std::nullopt;
    const int width = static_cast<int>(Le32(data, 18));
    const int height = static_cast<int>(Le32(data, 22));
    const uint32_t offset = Le32(data, 10);
    const std::size_t stride = (static_cast<std::size_t>(width) + 31) / 32 * 4;
    if (width <= 0 || height <= 0 || data.size() < offset + stride * height) return std::nullopt;
    GrayImage image(width, height);
    for (int row = 0; row < height; ++row) {
        const std::size_t start = offset + stride * static_cast<std::size_t>(height - 1 - row);
        for (int x = 0; x < width; ++x) {
            const bool one = (static_cast<uint8_t>(data[start + x / 8]) >> (7 - x % 8)) & 1;
            image.at(x, row) = one ? 255 : 0;
        }
    }
    return image;
}

std::string TextOfVersion(int version) {
    const int count = MaxCharacters(Mode::Numeric, version, LEVEL_L);
    std::string text;
    text.reserve(count);
    for (int i = 0; i < count; ++i) text += static_cast<char>('0' + (i * 7 + i / 10) % 10);
    return text;
}

int SideOfVersion(int version) { return 4 * version + 17 + 8; }

std::vector<SizeCell> SizeTable() {
    std::vector<SizeCell> cells;
    for (int v = 1; v <= 40; ++v) {
        const int w = SideOfVersion(v);
        const int sizes[] = {w - 1, w, 2 * w, 150, 300};
        for (int i = 0; i < 5; ++i)
            if (sizes[i] <= 300) cells.push_back({v, COLUMNS[i], sizes[i]});
    }
    return cells;
}

CellReading ReadCell(const SizeCell& cell, const std::string& fileBytes, const std::string& expected) {
    CellReading reading{cell, true, false, false};
    const std::optional<GrayImage> image = MonochromeBmpImage(fileBytes);
    if (!image) return reading;
    const auto z = DecodeWithZxing(*image);
    const auto b = DecodeWithZbar(*image);
    reading.zxing = z && z->bytes == expected;
    reading.zbar = b && b->bytes == expected;
    return reading;
}

std::string FormatReadings(const std::string& title, const std::vector<CellReading>& readings) {
    std::map<int, std::map<std::string, std::string>> rows;
    int written = 0, zxing = 0, zbar = 0, either = 0, both = 0;
    for (const CellReading& r : readings) {
        std::string mark = "-";
        if (r.written) {
            ++written;
            zxing += r.zxing, zbar += r.zbar, either += r.zxing || r.zbar, both += r.zxing && r.zbar;
            mark = std::string(r.zxing ? "Z" : "") + (r.zbar ? "B" : "");
            if (mark.empty()) mark = "!";
        }
        rows[r.cell.version][r.cell.column] = mark;
    }
    std::ostringstream out;
    out << title << " (- not written, Z zxing-cpp, B zbar, ! read by neither)\n  v";
    for (const char* c : COLUMNS) out << "\t" << c;
    out << "\n";
    for (const auto& [version, cells] : rows) {
        out << "  " << version;
        for (const char* c : COLUMNS) {
            const auto it = cells.find(c);
            out << "\t" << (it == cells.end() ? ">300" : it->second);
        }
        out << "\n";
    }
    out << "  cells " << readings.size() << ", written " << written << ", zxing-cpp " << zxing << ", zbar "
        << zbar << ", at least one " << either << ", both " << both << "\n";
    return out.str();
}

} // namespace qroracle
