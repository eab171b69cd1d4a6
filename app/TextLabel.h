// How the panes label a text: the history tree, the list and their tool tips
// show what the user gave, never more than a screen can lay out quickly.
#pragma once

#include <string>
#include <string_view>

namespace mosaikon {

// Labels and tool tips show at most this many characters of a text, then "…":
// laying out a text of a megabyte would hold the window (and a hand-over) for
// seconds. The item keeps the whole text for encoding and saving.
inline constexpr int MAX_DISPLAY_CHARACTERS = 1000;

// The label of a text's bytes, UTF-8: CP932 converted, or a text kept as
// UTF-8 as it is; at most MAX_DISPLAY_CHARACTERS characters and "…".
std::string TextLabel(std::string_view bytes, bool keptAsUtf8);

} // namespace mosaikon
