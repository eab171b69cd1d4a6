/*
 * Reads and writes hexadecimal colours and packs picture rows into one-bit pixels. ParseColour
 * accepts a whole string or nothing, and a bad digit anywhere rejects it.
 */
#include "image/PictureStyle.h"

namespace image {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<Rgba> ParseColour(std::string_view text) {
    if (text.size() != 6 && text.size() != 8) return std::nullopt;
    // Alpha is preset to 255, so six digits give an opaque colour and eight overwrite it.
    uint8_t parts[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = HexDigit(text[i]), low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        parts[i / 2] = static_cast<uint8_t>(high << 4 | low);
    }
    return Rgba{parts[0], parts[1], parts[2], parts[3]};
}

// Alpha is dropped: {255, 128, 0, 64} becomes "#ff8000".
std::string HexColour(const Rgba& colour) {
    static const char digits[] = "0123456789abcdef";
    std::string text = "#";
    for (uint8_t part : {colour.r, colour.g, colour.b}) {
        text += digits[part >> 4];
        text += digits[part & 15];
    }
    return text;
}

void PackBitRow(const MonoImage& picture, int y, int moduleSize, bool inkIsOne, std::vector<uint8_t>& row) {
    // Starts with every pixel as background, so the loop touches ink bits only; unused bits at the
    // row's end keep the background value.
    std::fill(row.begin(), row.end(), inkIsOne ? 0 : 0xFF);
    const uint8_t* src = picture.Row(y);
    const int side = picture.Side();
    for (int x = 0; x < side; ++x) {
        if (!src[x]) continue;
        for (int p = x * moduleSize, end = p + moduleSize; p < end; ++p) {
            // With 4 pixels per module, module 3 covers pixels 12 to 15: byte 1, masks 0x08 down
            // to 0x01.
            const auto bit = static_cast<uint8_t>(0x80u >> (p & 7));
            if (inkIsOne)
                row[p >> 3] |= bit;
            else
                row[p >> 3] &= static_cast<uint8_t>(~bit);
        }
    }
}

} // namespace image
