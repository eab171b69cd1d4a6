// How long the widget tests wait for what the window system does: a window
// becomes active at once on a quiet machine, but seconds later on a loaded one.
#pragma once

inline constexpr int ACTIVATION_TIMEOUT_MS = 20000;
