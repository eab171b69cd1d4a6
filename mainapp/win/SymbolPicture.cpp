/*
 * Draws the symbol from a monochrome bitmap kept for one side length, and lays out and scrolls the
 * views that show it. A view takes its layout from LayoutSymbolIn, hands it to
 * UpdateSymbolScrollBars, which sets the bars and clamps the offset, and then draws at the negated
 * offset. ScrollSymbolView moves that same offset, which the caller owns.
 */
#include "mainapp/win/SymbolPicture.h"

#include "app/SymbolState.h"
#include "image/MonoBitmap.h"

#include <algorithm>

namespace mosaikon::win {

void CSymbolPicture::Forget() {
    m_bmp.clear();
    m_nSide = 0;
}

void CSymbolPicture::Draw(HDC dc, const app::CSymbolState& state, int side, int x, int y) {
    if (!state.HasSymbol() || state.SymbolImage().Empty() || side <= 0) return;
    // Only the side is compared, so a new symbol of the same side shows up only if Forget was
    // called first.
    if (m_nSide != side || m_bmp.empty()) {
        m_bmp = image::BuildMonochromeBmpOfSide(image::ScaleNearest(state.SymbolImage(), side), side);
        m_nSide = side;
    }
    // The BITMAPINFO that GDI wants follows the 14-byte file header directly; a buffer no longer
    // than its headers holds no pixels to draw.
    constexpr size_t fileHeader = 14;
    if (m_bmp.size() <= static_cast<size_t>(image::BMP_HEADERS_SIZE)) return;
    const auto* info = reinterpret_cast<const BITMAPINFO*>(m_bmp.data() + fileHeader);
    ::SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(side), static_cast<DWORD>(side), 0, 0, 0,
                        static_cast<UINT>(side), m_bmp.data() + image::BMP_HEADERS_SIZE, info,
                        DIB_RGB_COLORS);
}

SymbolViewLayout LayoutSymbolIn(HWND view, const app::CSymbolState& state) {
    RECT outer;
    ::GetWindowRect(view, &outer);
    const bool edged = (::GetWindowLongPtrW(view, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0;
    // Counted twice because the border lies on both opposite sides.
    const int edge = edged ? 2 * ::GetSystemMetrics(SM_CXEDGE) : 0;
    return LayoutSymbolView(state, outer.right - outer.left - edge, outer.bottom - outer.top - edge);
}

void UpdateSymbolScrollBars(HWND view, const SymbolViewLayout& layout, POINT& position) {
    if (!layout.enlarged) position = {};
    ::ShowScrollBar(view, SB_BOTH, layout.enlarged);
    if (!layout.enlarged) return;
    RECT client;
    ::GetClientRect(view, &client);
    for (int bar : {SB_HORZ, SB_VERT}) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
        info.nMin = 0;
        // The range is inclusive: a side of 400 gives 0 to 399, and with a page of 150 the last
        // position is 400 - 150 = 250.
        info.nMax = layout.side - 1;
        info.nPage = static_cast<UINT>(bar == SB_HORZ ? client.right : client.bottom);
        LONG& at = bar == SB_HORZ ? position.x : position.y;
        // The inner max keeps the upper bound from going below 0 when the page exceeds the side,
        // as std::clamp needs ordered bounds.
        at = std::clamp<LONG>(at, 0, std::max<LONG>(layout.side - static_cast<LONG>(info.nPage), 0));
        info.nPos = at;
        ::SetScrollInfo(view, bar, &info, TRUE);
    }
}

void ScrollSymbolView(HWND view, int bar, WPARAM action, POINT& position) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    // a fitted symbol has no bars and stays where it is
    const LONG_PTR shown = ::GetWindowLongPtrW(view, GWL_STYLE) & (bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL);
    if (!shown || !::GetScrollInfo(view, bar, &info)) return;
    int at = info.nPos;
    switch (LOWORD(action)) {
    case SB_LINEUP: at -= 16; break;
    case SB_LINEDOWN: at += 16; break;
    case SB_PAGEUP: at -= static_cast<int>(info.nPage); break;
    case SB_PAGEDOWN: at += static_cast<int>(info.nPage); break;
    // The position packed into the message has only 16 bits, so the full one from GetScrollInfo is
    // used.
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: at = info.nTrackPos; break;
    case SB_TOP: at = info.nMin; break;
    case SB_BOTTOM: at = info.nMax; break;
    default: break;
    }
    at = std::clamp(at, 0, std::max(info.nMax + 1 - static_cast<int>(info.nPage), 0));
    (bar == SB_HORZ ? position.x : position.y) = at;
    info.fMask = SIF_POS;
    info.nPos = at;
    ::SetScrollInfo(view, bar, &info, TRUE);
    ::InvalidateRect(view, nullptr, TRUE);
}

} // namespace mosaikon::win
