// The batch log shown in a window of our own: the file stays CP932, as its
// format says, and is shown as the Japanese text it is whatever the system's
// code page; a button still hands the file to the desktop's text editor.
#pragma once

#include <string>

#include <windows.h>

namespace platform {
class DesktopServices;
}

namespace mosaikon::win {

inline constexpr int IDC_LOG_PATH = 1051;
inline constexpr int IDC_LOG_TEXT = 1052;
inline constexpr int IDC_LOG_OPEN = 1053;

// Shows the log modally over owner.
void ShowLogViewer(HWND owner, const std::string& path, platform::DesktopServices& desktop);

} // namespace mosaikon::win
