// What the programs keep in the settings file: its section, the keys, their
// defaults and the range of the bitmap size. The one list of them.
#pragma once

namespace platform::settings {

inline constexpr const char* SECTION = "Setting";

// Mosaikon's window: its left and top edge, and its right and bottom edge
// (stored under the names "WinWidth" and "WinHeight"); Mosaigen's window
// keeps its left and top edge under the same names.
inline constexpr const char* WIN_POS_X = "WinPosX";
inline constexpr const char* WIN_POS_Y = "WinPosY";
inline constexpr const char* WIN_RIGHT = "WinWidth";
inline constexpr const char* WIN_BOTTOM = "WinHeight";
inline constexpr int DEFAULT_WIN_LEFT = 150;
inline constexpr int DEFAULT_WIN_TOP = 150;
inline constexpr int DEFAULT_WIN_RIGHT = 510;
inline constexpr int DEFAULT_WIN_BOTTOM = 450;
inline constexpr int DEFAULT_WIZARD_POSITION = 100;

// The panes of Mosaikon's window.
inline constexpr const char* TREE_VIEW_WIDTH = "TreeViewWidth";
inline constexpr const char* LIST_VIEW_HEIGHT = "ListViewHeight";
inline constexpr int DEFAULT_TREE_WIDTH = 100;
inline constexpr int DEFAULT_LIST_HEIGHT = 100;

// The side of a saved bitmap in pixels, shared by every program.
inline constexpr const char* BMP_SIZE = "BmpSize";
inline constexpr int DEFAULT_BMP_SIZE = 150;
inline constexpr int BMP_MIN_SIZE = 0;
inline constexpr int BMP_MAX_SIZE = 300;
// Pixel sizes outside the range (a hand-edited settings file) are clamped.
constexpr int ClampBmpSize(int n) {
    return n < BMP_MIN_SIZE ? BMP_MIN_SIZE : n > BMP_MAX_SIZE ? BMP_MAX_SIZE : n;
}

} // namespace platform::settings
