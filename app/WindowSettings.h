// The main window's place and pane sizes as the settings file keeps them:
// read at start-up, written when the window closes.
#pragma once

#include <string>

namespace platform {
class ProfileSettings;
}

namespace mosaikon {

// Window rectangle as the settings file stores it: right and bottom are edges.
struct WindowRect {
    int left = 150;
    int top = 150;
    int right = 510;
    int bottom = 450;
};

// The splitters' first panes: the history tree's width, the list's height.
struct PaneSizes {
    int treeWidth = 100;
    int listHeight = 100;
};

namespace settings {
WindowRect ReadWindowRect(const platform::ProfileSettings& settings);
// Each clamped to what a screen can hold (0 to 32767).
PaneSizes ReadPaneSizes(const platform::ProfileSettings& settings);
void WriteWindowLayout(platform::ProfileSettings& settings, const WindowRect& rect, const PaneSizes& panes);

// "BmpSize" as stored (not clamped), 150 when missing: what the settings
// sheet's size page shows when it opens.
int ReadBitmapSize(const platform::ProfileSettings& settings);
// The size page's text after the sheet's OK: nothing when it is empty (the
// page was never opened), else "BmpSize" as atoi reads the text (no digits: 0).
void ApplyBitmapSizeText(platform::ProfileSettings& settings, const std::string& sizeText);
} // namespace settings

} // namespace mosaikon
