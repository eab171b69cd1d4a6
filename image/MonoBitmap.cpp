/*
 * Builds a complete 1-bit BMP file in memory from a symbol picture, n pixels square.
 * BuildMonochromeBmp only clamps the size and passes it on; BuildMonochromeBmpOfSide writes
 * headers and palette into a zero-filled buffer, then packs the rows that CNearestScaler delivers
 * at the target size.
 */
#include "image/MonoBitmap.h"

#include <cstring>

namespace image {

namespace {

void Put16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* p, uint32_t v) {
    Put16(p, v);
    Put16(p + 2, v >> 16);
}

constexpr uint32_t PIXELS_PER_METRE = 3780; // 96 dpi

} // namespace

std::vector<uint8_t> BuildMonochromeBmp(const MonoImage& picture, int n) {
    return BuildMonochromeBmpOfSide(picture, platform::settings::ClampBmpSize(n));
}

std::vector<uint8_t> BuildMonochromeBmpOfSide(const MonoImage& picture, int n) {
    // A negative side counts as 0 and gives a file of headers alone.
    n = n < 0 ? 0 : n;
    const int stride = BmpStride(n);
    const uint32_t imageBytes = static_cast<uint32_t>(stride) * n;
    std::vector<uint8_t> file(BMP_HEADERS_SIZE + imageBytes, 0);
    uint8_t* h = file.data();

    h[0] = 'B';
    h[1] = 'M';
    Put32(h + 2, BMP_HEADERS_SIZE + imageBytes);
    Put32(h + 10, BMP_HEADERS_SIZE);
    Put32(h + 14, 40);
    Put32(h + 18, n);
    Put32(h + 22, n); // positive height: bottom-up rows
    Put16(h + 26, 1);
    Put16(h + 28, 1);
    Put32(h + 34, imageBytes);
    Put32(h + 38, PIXELS_PER_METRE);
    Put32(h + 42, PIXELS_PER_METRE);
    // Colour 0 black (all zero already), colour 1 white.
    h[58] = h[59] = h[60] = 255;

    // Rows are stored bottom-up; a row that repeats the one above (enlarging)
    // is copied from the row packed before it.
    CNearestScaler scaler(picture, n);
    uint8_t* pixels = h + BMP_HEADERS_SIZE;
    // The order must stay top to bottom: picture row y - 1 lies one stride higher in the buffer,
    // and the memcpy needs it packed already.
    for (int y = 0; y < n; ++y) {
        uint8_t* row = pixels + static_cast<size_t>(n - 1 - y) * stride;
        if (scaler.SameAsRowAbove(y)) {
            std::memcpy(row, row + stride, stride);
            continue;
        }
        const uint8_t* src = scaler.Row(y);
        int x = 0;
        for (int byte = 0; x + 8 <= n; ++byte, x += 8) {
            unsigned bits = 0;
            for (int k = 0; k < 8; ++k) bits = bits << 1 | (src[x + k] ^ 1u); // 1 = white
            row[byte] = static_cast<uint8_t>(bits);
        }
        // Pixels after the last full byte: for n = 10, white at x = 8 and 9 sets 0x80 and 0x40 of
        // byte 1, and its other bits stay 0 from the fill.
        for (; x < n; ++x)
            if (!src[x]) row[x >> 3] |= static_cast<uint8_t>(0x80u >> (x & 7));
    }
    return file;
}

} // namespace image
