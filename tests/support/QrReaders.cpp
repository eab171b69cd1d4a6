#define ZX_USE_UTF8 1
#include "tests/support/QrReaders.h"

#include <zbar.h> // before ZXing: its C++ wrapper headers clash with ZXing's macros otherwise

#include <ZXing/DecodeHints.h>
#include <ZXing/ImageView.h>
#include <ZXing/ReadBarcode.h>
#include <ZXing/Result.h>

#include <memory>

namespace qroracle {

GrayImage MatrixToImage(const ModuleMatrix& matrix, int moduleScale, int quietZone) {
    const int side = (matrix.size + 2 * quietZone) * moduleScale;
    GrayImage image(side, side, 255);
    for (int y = 0; y < matrix.size; ++y)
        for (int x = 0; x < matrix.size; ++x) {
            if (!matrix.at(x, y)) continue;
            const int px = (x + quietZone) * moduleScale;
            const int py = (y + quietZone) * moduleScale;
            for (int dy = 0; dy < moduleScale; ++dy)
                for (int dx = 0; dx < moduleScale; ++dx) image.at(px + dx, py + dy) = 0;
        }
    return image;
}

namespace {

std::optional<DecodedSymbol> ZxingRead(const GrayImage& image, bool pure) {
    ZXing::ImageView view(image.pixels.data(), image.width, image.height, ZXing::ImageFormat::Lum);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setIsPure(pure);
    hints.setTryHarder(!pure);
    hints.setTryRotate(!pure);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid()) return std::nullopt;
    DecodedSymbol symbol;
    const ZXing::ByteArray& bytes = result.bytes();
    symbol.bytes.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    symbol.text = result.text();
    symbol.hasEci = result.hasECI();
    const std::string level = result.ecLevel();
    if (level.size() == 1 && std::string("LMQH").find(level[0]) != std::string::npos)
        symbol.ecLevel = level[0];
    return symbol;
}

} // namespace

std::optional<DecodedSymbol> DecodeWithZxing(const GrayImage& image) {
    if (image.width <= 0 || image.height <= 0) return std::nullopt;
    if (auto symbol = ZxingRead(image, true)) return symbol;
    return ZxingRead(image, false);
}

namespace {

// The first QR Code zbar finds: its raw segment bytes (binary) or the text
// it makes of them.
std::optional<std::string> ZbarRead(const GrayImage& image, bool binary) {
    std::unique_ptr<zbar::zbar_image_scanner_t, void (*)(zbar::zbar_image_scanner_t*)> scanner(
        zbar::zbar_image_scanner_create(), zbar::zbar_image_scanner_destroy);
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    // Raw segment bytes instead of text guessed from them.
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_BINARY,
                                        binary ? 1 : 0);

    std::unique_ptr<zbar::zbar_image_t, void (*)(zbar::zbar_image_t*)> zimage(zbar::zbar_image_create(),
                                                                              zbar::zbar_image_destroy);
    zbar::zbar_image_set_format(zimage.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar::zbar_image_set_size(zimage.get(), static_cast<unsigned>(image.width),
                              static_cast<unsigned>(image.height));
    zbar::zbar_image_set_data(zimage.get(), image.pixels.data(), image.pixels.size(), nullptr);

    if (zbar::zbar_scan_image(scanner.get(), zimage.get()) <= 0) return std::nullopt;
    for (const zbar::zbar_symbol_t* s = zbar::zbar_image_first_symbol(zimage.get()); s;
         s = zbar::zbar_symbol_next(s)) {
        if (zbar::zbar_symbol_get_type(s) != zbar::ZBAR_QRCODE) continue;
        return std::string(zbar::zbar_symbol_get_data(s), zbar::zbar_symbol_get_data_length(s));
    }
    return std::nullopt;
}

} // namespace

std::optional<DecodedSymbol> DecodeWithZbar(const GrayImage& image, bool withText) {
    if (image.width <= 0 || image.height <= 0) return std::nullopt;
    std::optional<std::string> bytes = ZbarRead(image, true);
    if (!bytes) return std::nullopt;
    DecodedSymbol symbol;
    symbol.bytes = std::move(*bytes);
    if (withText) symbol.text = ZbarRead(image, false).value_or("");
    return symbol;
}

} // namespace qroracle
