// The clipboard's text, for pasting.
#pragma once

#include <optional>
#include <string>

namespace platform {

// Whether the clipboard holds text.
bool ClipboardHasText();
// The clipboard's text as CP932 (kept as UTF-8 when CP932 cannot hold it),
// or nothing when the clipboard holds no text.
std::optional<std::string> ClipboardText();

} // namespace platform
