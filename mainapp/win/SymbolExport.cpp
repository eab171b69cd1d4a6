/*
 * Gets the current symbol out of the program in two ways: onto the clipboard as bitmap, PNG and
 * SVG together, or into an image file after a modal dialog has asked for format and module size.
 * The dialog is built in memory, and its procedure writes the answer through a pointer into an
 * optional that its caller owns, which stays empty unless OK is accepted. The clipboard copy and
 * the export that asks first both end at once when the state has no symbol.
 */
#include "mainapp/win/SymbolExport.h"

#include "app/MosaikonTexts.h"
#include "app/SymbolExportFile.h"
#include "app/SymbolState.h"
#include "image/MonoBitmap.h"
#include "mainapp/win/DialogTemplate.h"
#include "mainapp/win/ModalDialog.h"
#include "mainapp/win/WinDesktopServices.h"
#include "platform/win/WideText.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace mosaikon::win {

using platform::win::Wide;

namespace {

constexpr int IDC_FORMAT = 1001;
constexpr int IDC_MODULE_SIZE = 1002;
constexpr int IDC_MODULE_SPIN = 1003;

// Hands the bytes to the open clipboard under the format; false when it refuses.
bool PutOnClipboard(UINT format, const void* data, size_t size) {
    // SetClipboardData wants a movable block, hence the lock and unlock around the copy.
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, size);
    if (!memory) return false;
    void* target = ::GlobalLock(memory);
    if (!target) {
        ::GlobalFree(memory);
        return false;
    }
    std::memcpy(target, data, size);
    ::GlobalUnlock(memory);
    // A refused block still belongs to this function and is freed here; after a success, freeing
    // it would pull the memory from under the clipboard.
    if (!::SetClipboardData(format, memory)) {
        ::GlobalFree(memory);
        return false;
    }
    return true; // the clipboard owns it now
}

// Keeps the order of OutputFormats(). The dialog calls this once to fill the list and again on OK,
// and relies on the same index meaning the same format both times.
std::vector<const image::OutputFormat*> ExportFormats() {
    std::vector<const image::OutputFormat*> formats;
    for (const image::OutputFormat& format : image::OutputFormats())
        if (IsExportFormat(format)) formats.push_back(&format);
    return formats;
}

INT_PTR CALLBACK ExportProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null for messages that arrive before WM_INITDIALOG has stored the pointer, so only the OK
    // branch dereferences it.
    auto* choice = reinterpret_cast<std::optional<ExportChoice>*>(::GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        ::SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        HWND list = ::GetDlgItem(dialog, IDC_FORMAT);
        for (const image::OutputFormat* format : ExportFormats())
            ::SendMessageW(list, CB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(Wide(format->dialogFilter).c_str()));
        ::SendMessageW(list, CB_SETCURSEL, 0, 0);
        // The buddy comes first so that setting the position also writes the number into the edit
        // field, and the range precedes the position because the control holds a position to its
        // range.
        HWND spin = ::GetDlgItem(dialog, IDC_MODULE_SPIN);
        ::SendMessageW(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(::GetDlgItem(dialog, IDC_MODULE_SIZE)),
                       0);
        ::SendMessageW(spin, UDM_SETRANGE32, 1, image::MAX_MODULE_SIZE);
        ::SendMessageW(spin, UDM_SETPOS32, 0, DEFAULT_EXPORT_MODULE_SIZE);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            const auto formats = ExportFormats();
            const auto index = ::SendDlgItemMessageW(dialog, IDC_FORMAT, CB_GETCURSEL, 0, 0);
            BOOL inRange = FALSE;
            const auto size = static_cast<int>(::SendDlgItemMessageW(dialog, IDC_MODULE_SPIN, UDM_GETPOS32, 0,
                                                                     reinterpret_cast<LPARAM>(&inRange)));
            // CB_GETCURSEL gives -1 when no row is selected, for instance with an empty list; the
            // dialog then stays open.
            if (index < 0 || static_cast<size_t>(index) >= formats.size()) return TRUE;
            // an out-of-range size typed by hand is brought into the range
            *choice = ExportChoice{*formats[static_cast<size_t>(index)]->file,
                                   std::clamp(size, 1, image::MAX_MODULE_SIZE)};
            ::EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            ::EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        break;
    default: break;
    }
    return FALSE;
}

} // namespace

// The dialog uses file and dialogFilter without testing them again, so a format lacking either
// must be dropped here.
bool IsExportFormat(const image::OutputFormat& format) {
    return format.exportable && format.file && format.dialogFilter && format.windows;
}

// All three pictures are built before the clipboard is opened, so a failed build leaves its
// earlier contents alone.
bool CopySymbolToClipboard(HWND owner, const app::CSymbolState& state) {
    if (!state.HasSymbol()) return false;
    const int side = state.SymbolImage().Side() * CLIPBOARD_MODULE_SIZE;
    // the BMP file without its file header is the clipboard's bitmap
    const std::vector<uint8_t> bmp =
        image::BuildMonochromeBmpOfSide(image::ScaleNearest(state.SymbolImage(), side), side);
    image::PictureStyle style;
    style.moduleSize = CLIPBOARD_MODULE_SIZE;
    const std::vector<uint8_t> png =
        image::BuildModuleFile(image::FileFormat::Png, state.SymbolImage(), style);
    const std::vector<uint8_t> svg =
        image::BuildModuleFile(image::FileFormat::Svg, state.SymbolImage(), style);
    // CF_DIB data starts at the info header, so these bytes are skipped: a 100-byte file would
    // hand over 86. The size test below keeps that subtraction above zero.
    constexpr size_t fileHeader = 14;
    if (bmp.size() <= fileHeader || png.empty() || svg.empty()) return false;
    if (!::OpenClipboard(owner)) return false;
    ::EmptyClipboard();
    bool ok = PutOnClipboard(CF_DIB, bmp.data() + fileHeader, bmp.size() - fileHeader);
    // The call stands left of && so that each format is still offered after an earlier one was
    // refused. A false result can therefore leave some formats on the clipboard.
    ok = PutOnClipboard(::RegisterClipboardFormatW(CLIPBOARD_PNG_FORMAT), png.data(), png.size()) && ok;
    ok = PutOnClipboard(::RegisterClipboardFormatW(CLIPBOARD_SVG_FORMAT), svg.data(), svg.size()) && ok;
    ::CloseClipboard();
    return ok;
}

std::optional<ExportChoice> AskExportChoice(HWND owner) {
    DialogTemplate dialog(MODAL_DIALOG_STYLE, 200, 78, EXPORT_TITLE);
    dialog.Add(DialogTemplate::STATIC, SS_LEFT, 7, 9, 80, 8, -1, EXPORT_FORMAT);
    // Without CBS_SORT the rows stay in the order they were added, which the index lookup on OK
    // needs. The height includes the opened list.
    dialog.Add(L"COMBOBOX", WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, 90, 7, 103, 60, IDC_FORMAT);
    dialog.Add(DialogTemplate::STATIC, SS_LEFT, 7, 29, 80, 8, -1, EXPORT_MODULE_SIZE);
    dialog.Add(DialogTemplate::EDIT, WS_TABSTOP | WS_BORDER | ES_NUMBER, 90, 27, 40, 12, IDC_MODULE_SIZE);
    dialog.Add(UPDOWN_CLASSW, UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS, 130, 27, 10,
               12, IDC_MODULE_SPIN);
    dialog.Add(DialogTemplate::STATIC, SS_LEFT, 144, 29, 49, 8, -1, EXPORT_PIXELS_SUFFIX);
    dialog.Add(DialogTemplate::BUTTON, WS_TABSTOP | BS_DEFPUSHBUTTON, 89, 57, 50, 14, IDOK, "OK");
    dialog.Add(DialogTemplate::BUTTON, WS_TABSTOP | BS_PUSHBUTTON, 143, 57, 50, 14, IDCANCEL, BUTTON_CANCEL);
    // The dialog is modal, so this local outlives the procedure's pointer to it.
    std::optional<ExportChoice> choice;
    ::DialogBoxIndirectParamW(::GetModuleHandleW(nullptr), dialog.Get(), owner, ExportProc,
                              reinterpret_cast<LPARAM>(&choice));
    return choice;
}

void ExportSymbolImage(HWND owner, const app::CSymbolState& state, platform::DesktopServices& desktop) {
    if (!state.HasSymbol()) return;
    if (const std::optional<ExportChoice> choice = AskExportChoice(owner))
        ExportSymbolImage(*choice, state, desktop);
}

// Asks nothing and does not check for a symbol itself.
void ExportSymbolImage(const ExportChoice& choice, const app::CSymbolState& state,
                       platform::DesktopServices& desktop) {
    app::ExportSymbolFile(choice.format, choice.moduleSize, state, desktop);
}

} // namespace mosaikon::win
