// The symbol on screen: the state's image drawn at a side through the shared
// scaling, so that the screen shows the pixels a saved bitmap of that size
// would hold. The drawing is kept until the symbol or the side changes.
#pragma once

#include "app/FrameLayout.h"

#include <windows.h>

#include <cstdint>
#include <vector>

namespace app {
class CSymbolState;
}

namespace mosaikon::win {

class CSymbolPicture {
public:
    // Draws the symbol side x side pixels with its top-left corner at (x, y);
    // nothing without a symbol.
    void Draw(HDC dc, const app::CSymbolState& state, int side, int x, int y);
    // The symbol changed: the next Draw makes the picture anew.
    void Forget();

private:
    std::vector<uint8_t> m_bmp; // the picture as a BMP file, file header included
    int m_nSide = 0;
};

// The square a view draws the symbol in, by the view's size within its border
// (whether it shows scroll bars or not, so that showing them changes nothing).
SymbolViewLayout LayoutSymbolIn(HWND view, const app::CSymbolState& state);
// Shows a view's scroll bars for an enlarged symbol and keeps position (the
// drawing's offset) within their range; hides them for a fitted one, at 0.
void UpdateSymbolScrollBars(HWND view, const SymbolViewLayout& layout, POINT& position);
// Carries out a scroll bar's action (SB_LINEUP ...) on position and redraws.
void ScrollSymbolView(HWND view, int bar, WPARAM action, POINT& position);

} // namespace mosaikon::win
