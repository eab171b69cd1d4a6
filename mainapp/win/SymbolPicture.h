// The symbol on screen: the state's image drawn at a side through the shared
// scaling, so that the screen shows the pixels a saved bitmap of that size
// would hold. The drawing is kept until the symbol or the side changes.
#pragma once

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

} // namespace mosaikon::win
