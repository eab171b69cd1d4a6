/*
 * Encodes a text into a one-pixel-per-module image and keeps it with its facts for later drawing
 * and saving. ShowSymbol sets all the fields together, and the const methods only read them, so
 * they answer for the last text given.
 */
#include "app/SymbolState.h"

#include "image/MonoBitmap.h"
#include "platform/DesktopServices.h"
#include "platform/Files.h"

#include <memory>

namespace app {

int CSymbolState::ShowSymbol(std::string_view text, CQRcodeEncoder::Charset charset) {
    auto encoder = std::make_unique<CQRcodeEncoder>();
    return ShowSymbol(text, *encoder, charset);
}

int CSymbolState::ShowSymbol(std::string_view text, CQRcodeEncoder& encoder,
                             CQRcodeEncoder::Charset charset) {
    text = text.substr(0, text.find('\0'));
    m_bHasText = !text.empty();
    // The checks run in this order so that an empty or overlong text never reaches the encoder,
    // and the size fits the cast to int.
    m_bHasSymbol = m_bHasText && text.size() <= MAX_SYMBOL_TEXT &&
                   encoder.Encode(CQRcodeEncoder::LEVEL_L, 0, 1, -1, text.data(),
                                  static_cast<int>(text.size()), charset) == 1;
    if (!m_bHasSymbol) {
        m_symbolImage = image::MonoImage();
        m_nImageSize = 0;
        m_nVersion = 0;
        m_nDataCodewordsUsed = 0;
        return 0;
    }
    m_symbolImage = image::RenderSymbol(encoder);
    m_nImageSize = m_symbolImage.Side();
    m_nVersion = encoder.m_version;
    // Rounds bits up to whole codewords: 489 bits give (489 + 7) / 8 = 62.
    m_nDataCodewordsUsed = (encoder.DataBits() + 7) / 8;
    // A version 11 symbol returns 0 here yet stays stored, so HasSymbol is true and it can still
    // be saved.
    return m_nVersion <= MAX_USABLE_VERSION ? 1 : 0;
}

bool CSymbolState::WriteSymbolBitmap(const std::string& path, int n, std::string* errorText) const {
    if (!m_bHasSymbol) {
        if (errorText) *errorText = "no symbol to save";
        return false;
    }
    const std::vector<uint8_t> file = image::BuildMonochromeBmp(m_symbolImage, n);
    return platform::WriteFileAtomically(path, file.data(), file.size(), errorText);
}

int CSymbolState::SmallestReadableSide() const {
    return m_bHasSymbol ? image::SmallestReadableSide(m_nImageSize - 2 * image::QUIET_ZONE) : 0;
}

std::string TooSmallSizeText(int smallestSide) {
    return TOO_SMALL_SIZE_TEXT + std::to_string(smallestSide) + TOO_SMALL_SIZE_REQUEST;
}

int CSymbolState::SaveSymbolBitmap(const std::string& path, int n, platform::DesktopServices& desktop) const {
    if (!m_bHasSymbol) return 0;
    std::string reason;
    if (!WriteSymbolBitmap(path, n, &reason)) {
        desktop.ShowMessage(FileOpenErrorText(path, reason));
        return 0;
    }
    return 1;
}

} // namespace app
