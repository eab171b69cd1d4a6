// The symbol on screen in the formats beside the BMP of the save command:
// copied to the clipboard as a device-independent bitmap, as PNG and as SVG
// text, or written as a file in a format and at a module size the user chooses.
#pragma once

#include "image/PictureFormat.h"

#include <windows.h>

#include <optional>

namespace app {
class CSymbolState;
}
namespace platform {
class DesktopServices;
}

namespace mosaikon::win {

// The clipboard's picture: 8 pixels per module, the 4-module quiet zone.
inline constexpr int CLIPBOARD_MODULE_SIZE = 8;
inline constexpr int DEFAULT_EXPORT_MODULE_SIZE = 8;

// The clipboard formats other programs know the PNG and SVG texts by.
inline constexpr wchar_t CLIPBOARD_PNG_FORMAT[] = L"PNG";
inline constexpr wchar_t CLIPBOARD_SVG_FORMAT[] = L"image/svg+xml";

// Puts the current symbol on the clipboard. false when there is no symbol or
// the clipboard cannot be had.
bool CopySymbolToClipboard(HWND owner, const app::CSymbolState& state);

// The formats the export dialog offers: those this build writes.
bool IsExportFormat(const image::OutputFormat& format);

struct ExportChoice {
    image::FileFormat format;
    int moduleSize;
};
// Asks for the format and the module size; nothing when cancelled.
std::optional<ExportChoice> AskExportChoice(HWND owner);

// The export command: the dialog above, a file name for that format, then the
// file, written atomically; a file that cannot be written shows
// "ファイルオープンエラー". Does nothing without a symbol.
void ExportSymbolImage(HWND owner, const app::CSymbolState& state, platform::DesktopServices& desktop);
// Its last two steps, for a choice already made.
void ExportSymbolImage(const ExportChoice& choice, const app::CSymbolState& state,
                       platform::DesktopServices& desktop);

} // namespace mosaikon::win
