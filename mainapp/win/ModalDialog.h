// The window style of the main window's own modal dialogs: caption, system
// menu and a modal frame, centred on the owner.
#pragma once

#include <windows.h>

namespace mosaikon::win {

inline constexpr DWORD MODAL_DIALOG_STYLE = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;

} // namespace mosaikon::win
