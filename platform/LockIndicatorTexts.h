// What the status bar's lock panes show while their lock is on: Kana, Caps
// Lock, Num Lock and Scroll Lock, in that order.
#pragma once

namespace platform {

inline constexpr const char* LOCK_INDICATOR_TEXTS[] = {"KANA", "CAP", "NUM", "SCRL"};

} // namespace platform
