// The save command of the main window: the file dialog, then the symbol as a
// monochrome BMP of the "BmpSize" setting. The same for both front ends.
#pragma once

#include <optional>

namespace platform {
class DesktopServices;
class ProfileSettings;
} // namespace platform

namespace app {

class CSymbolState;

// Does nothing without a text; says so for a text without a symbol. A size too
// small to read is refused before a name is asked for, and again after the
// dialog in case the setting changed meanwhile. true when a file was written.
bool RunSaveCommand(const CSymbolState& state, platform::ProfileSettings& settings,
                    platform::DesktopServices& desktop);

// true when the pixel size (the setting when none is given) gives a readable
// picture of the current symbol; otherwise says which size would and returns false.
bool CheckReadableSize(const CSymbolState& state, const platform::ProfileSettings& settings,
                       platform::DesktopServices& desktop, std::optional<int> size = std::nullopt);

} // namespace app
