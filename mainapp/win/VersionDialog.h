// The version dialog: program icon, version, maker line, and where the
// settings file is, as a link to its folder that opens only when press and
// release both fall on it.
#pragma once

#include <windows.h>

#include <string>

namespace platform {
class DesktopServices;
}

namespace mosaikon::win {

inline constexpr int IDC_VERSION_LINK = 1009;

// The link's colour.
inline constexpr COLORREF VERSION_LINK_COLOUR = RGB(0, 0, 150);

void RunVersionDialog(HWND owner, platform::DesktopServices& desktop);

} // namespace mosaikon::win
