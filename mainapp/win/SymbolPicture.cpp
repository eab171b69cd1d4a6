#include "mainapp/win/SymbolPicture.h"

#include "app/SymbolState.h"
#include "image/MonoBitmap.h"

namespace mosaikon::win {

void CSymbolPicture::Forget() {
    m_bmp.clear();
    m_nSide = 0;
}

void CSymbolPicture::Draw(HDC dc, const app::CSymbolState& state, int side, int x, int y) {
    if (!state.HasSymbol() || state.SymbolImage().Empty() || side <= 0) return;
    if (m_nSide != side || m_bmp.empty()) {
        m_bmp = image::BuildMonochromeBmpOfSide(image::ScaleNearest(state.SymbolImage(), side), side);
        m_nSide = side;
    }
    constexpr size_t fileHeader = 14;
    if (m_bmp.size() <= static_cast<size_t>(image::BMP_HEADERS_SIZE)) return;
    const auto* info = reinterpret_cast<const BITMAPINFO*>(m_bmp.data() + fileHeader);
    ::SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(side), static_cast<DWORD>(side), 0, 0, 0,
                        static_cast<UINT>(side), m_bmp.data() + image::BMP_HEADERS_SIZE, info,
                        DIB_RGB_COLORS);
}

} // namespace mosaikon::win
