// The export command after its dialog: a file name for the format, then the
// file at the module size, written atomically; a file that cannot be written
// shows "ファイルオープンエラー". Does nothing without a symbol.
#pragma once

#include "image/PictureFormat.h"

namespace platform {
class DesktopServices;
}

namespace app {

class CSymbolState;

void ExportSymbolFile(image::FileFormat format, int moduleSize, const CSymbolState& state,
                      platform::DesktopServices& desktop);

} // namespace app
