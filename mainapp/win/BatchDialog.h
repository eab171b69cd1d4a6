// The batch dialog "QRｺｰﾄﾞ一括生成" on Win32: a text file and an output
// folder; OK turns every line of the file into one numbered BMP file in the
// folder, with a log of the lines that gave none. The run goes on a thread of
// its own, so the dialog keeps painting: a progress bar shows how far it has
// come and a キャンセル button beside it stops the run after the lines in hand.
#pragma once

#include <windows.h>

namespace app {
class CSymbolState;
}
namespace platform {
class DesktopServices;
class ProfileSettings;
} // namespace platform

namespace mosaikon::win {

// Modal over owner. frameState is the main window's symbol state: once a run
// has started it holds no symbol (as the run leaves it), so the caller redraws
// from it when this returns. Messages, dialogs and the log's question go
// through desktop, always on the calling thread.
void RunBatchDialog(HWND owner, app::CSymbolState& frameState, platform::DesktopServices& desktop,
                    platform::ProfileSettings& settings);

// The controls' ids, as the dialog's template (135) numbers them.
inline constexpr int IDD_BATCH = 135;
inline constexpr int IDC_BATCH_TEXT_FILE = 1003;
inline constexpr int IDC_BATCH_FILE_BUTTON = 1004;
inline constexpr int IDC_BATCH_FOLDER = 1005;
inline constexpr int IDC_BATCH_FOLDER_BUTTON = 1006;
inline constexpr int IDC_BATCH_REPLACE_NEWLINE = 1032;
inline constexpr int IDC_BATCH_PROGRESS = 1040; // shown while a run goes
inline constexpr int IDC_BATCH_STOP = 1041; // shown while a run goes

} // namespace mosaikon::win
