// The symbol state that the windows showing symbols carry (main program and
// wizard), with the two operations on it: ShowSymbol and SaveSymbolBitmap.
// The frames keep a CSymbolState member and delegate to it.
#pragma once

#include "app/AppTexts.h"
#include "encoder/QRcodeEncoder.h"
#include "image/SymbolImage.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {
class DesktopServices;
}

namespace app {

// The longest text any symbol can hold: 7089 digits at version 40-L. Every
// mode spends at least 3.3 bits on a byte, so a longer byte string never fits.
constexpr std::size_t MAX_SYMBOL_TEXT = 7089;
// The largest version whose symbol ShowSymbol reports as usable.
constexpr int MAX_USABLE_VERSION = 10;

// The character set a symbol names for its text: UTF-8 for a text kept as
// UTF-8 (CP932 could not hold it), which always says so; Shift_JIS only when
// asked to mark CP932 texts too; otherwise none, as CP932 symbols always were.
constexpr CQRcodeEncoder::Charset SymbolCharset(bool keptAsUtf8, bool markCp932 = false) {
    return keptAsUtf8  ? CQRcodeEncoder::CHARSET_UTF8
           : markCp932 ? CQRcodeEncoder::CHARSET_CP932_MARKED
                       : CQRcodeEncoder::CHARSET_CP932;
}

class CSymbolState {
public:
    // Encodes the text (bytes of the charset, CP932 unless told otherwise,
    // ending at its first zero byte) at level L, smallest version, automatic
    // mask. Returns 1 only when a symbol of version 10 or lower was made. A
    // failed encoding also drops the earlier image, so no path can write the
    // previous text's symbol for this text.
    int ShowSymbol(std::string_view text, CQRcodeEncoder::Charset charset = CQRcodeEncoder::CHARSET_CP932);
    // The same with an encoder kept by the caller (the batch workers keep one
    // each instead of allocating ~40 KB per line).
    int ShowSymbol(std::string_view text, CQRcodeEncoder& encoder,
                   CQRcodeEncoder::Charset charset = CQRcodeEncoder::CHARSET_CP932);

    // Writes the current symbol as a monochrome BMP of n x n pixels (n clamped
    // to 0..300), atomically. Returns 1 on success; 0 when there is no symbol
    // (nothing written, nothing shown) or the file cannot be created (then
    // "ファイルオープンエラー" is shown through the desktop services).
    int SaveSymbolBitmap(const std::string& path, int n, platform::DesktopServices& desktop) const;
    // SaveSymbolBitmap without the message; errorText receives the reason.
    bool WriteSymbolBitmap(const std::string& path, int n, std::string* errorText = nullptr) const;

    // The smallest side a written or drawn picture of the current symbol may
    // have and stay readable; 0 when there is no symbol.
    int SmallestReadableSide() const;
    // Whether an n x n picture of the current symbol can be read.
    bool IsReadableAt(int n) const { return m_bHasSymbol && n >= SmallestReadableSide(); }

    // The last text was not empty; the save command is enabled while it is.
    bool HasText() const { return m_bHasText; }
    // The last encoding succeeded: the image shows that text's symbol.
    bool HasSymbol() const { return m_bHasSymbol; }
    // Side of the image in pixels: modules per side + 8; 0 without a symbol.
    int ImageSize() const { return m_nImageSize; }
    // Version of the last successful encoding, else 0.
    int Version() const { return m_nVersion; }
    // The data codewords its text takes (terminator included), else 0.
    int DataCodewordsUsed() const { return m_nDataCodewordsUsed; }
    // One pixel per module, black on white, with the 4-module quiet zone.
    const image::MonoImage& SymbolImage() const { return m_symbolImage; }

private:
    bool m_bHasText = false;
    bool m_bHasSymbol = false;
    int m_nImageSize = 0;
    int m_nVersion = 0;
    int m_nDataCodewordsUsed = 0;
    image::MonoImage m_symbolImage;
};

// The message shown when a size is asked for that is too small for the
// symbol to be read; it names the smallest size that works.
std::string TooSmallSizeText(int smallestSide);

} // namespace app
