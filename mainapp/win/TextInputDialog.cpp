/*
 * Runs a modal dialog with a text field and a live preview of the symbol its text encodes. One
 * InputState on the stack of AskForText is shared by all the procedures: the dialog keeps a
 * pointer to it in DWLP_USER, and the preview window reads it from there through its parent. Each
 * change of the field encodes the text again, drops the cached picture and resets the scrolling.
 * Line breaks are converted on the way into the field and back on the way out.
 */
#include "mainapp/win/TextInputDialog.h"

#include "app/FrameLayout.h"
#include "app/MosaikonTexts.h"
#include "app/SymbolState.h"
#include "mainapp/win/DialogTemplate.h"
#include "mainapp/win/ModalDialog.h"
#include "mainapp/win/SymbolPicture.h"
#include "platform/TextNotice.h"
#include "platform/win/WideText.h"

#include <commctrl.h>

namespace mosaikon::win {

using platform::win::Utf8;
using platform::win::Wide;

namespace {

constexpr wchar_t PREVIEW_CLASS[] = L"MosaikonInputPreview";

struct InputState {
    std::string initial;
    // Stays empty until OK is handled, which is how cancelling returns nothing.
    std::optional<std::string> typed;
    // the symbol of what is typed, as the main window would encode it
    app::CSymbolState preview;
    CSymbolPicture picture;
    POINT scroll{}; // of a symbol too large for the preview at a readable size
};

// The buffer has one character more than the text for the terminator that GetWindowTextW writes;
// resizing to the count it returns cuts that off again.
std::string FieldText(HWND dialog) {
    HWND field = ::GetDlgItem(dialog, IDC_INPUT_FIELD);
    std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(field)) + 1, L'\0');
    text.resize(static_cast<size_t>(::GetWindowTextW(field, text.data(), static_cast<int>(text.size()))));
    return TextLineBreaks(Utf8(text));
}

// Encodes the field's text as a new symbol and brings picture, bars and notice in line with it. It
// reads the preview's size, so the dialog's controls must exist.
void UpdatePreview(HWND dialog, InputState& state) {
    const platform::KeptText text = platform::TextFromUtf8(FieldText(dialog));
    state.preview.ShowSymbol(text.bytes, app::SymbolCharset(text.keptAsUtf8));
    // The picture is cached by side alone; without this, a new symbol of equal side would be drawn
    // with the old pixels.
    state.picture.Forget();
    // hidden without a symbol; a text too long for any says so instead
    HWND preview = ::GetDlgItem(dialog, IDC_INPUT_PREVIEW);
    ::ShowWindow(preview, state.preview.HasSymbol() ? SW_SHOW : SW_HIDE);
    // fitted, or at the readable size and scrolled as the main view is
    state.scroll = {};
    // The new symbol starts at its top-left corner, since the old offset may lie outside its
    // range.
    UpdateSymbolScrollBars(preview, LayoutSymbolIn(preview, state.preview), state.scroll);
    // An empty field has no symbol either, but shows no notice.
    const bool tooLong = state.preview.HasText() && !state.preview.HasSymbol();
    ::SetDlgItemTextW(dialog, IDC_INPUT_NOTICE, tooLong ? Wide(TEXT_TOO_LONG_MESSAGE).c_str() : L"");
    ::InvalidateRect(::GetDlgItem(dialog, IDC_INPUT_PREVIEW), nullptr, TRUE);
}

void DrawPreview(HWND preview, HDC dc, InputState& state) {
    const SymbolViewLayout layout = LayoutSymbolIn(preview, state.preview);
    // Scrolling right by 16 pixels moves the drawing 16 to the left, hence the negated offset.
    state.picture.Draw(dc, state.preview, layout.side, -state.scroll.x, -state.scroll.y);
}

LRESULT CALLBACK PreviewProc(HWND preview, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until WM_INITDIALOG stores the pointer. The preview is created before that and already
    // gets messages such as WM_SIZE, so each use below checks it.
    auto* state = reinterpret_cast<InputState*>(::GetWindowLongPtrW(::GetParent(preview), DWLP_USER));
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = ::BeginPaint(preview, &paint);
        if (state) DrawPreview(preview, dc, *state);
        ::EndPaint(preview, &paint);
        return 0;
    }
    // Here the caller supplies the device context in wParam, so there is no BeginPaint and
    // EndPaint pair.
    case WM_PRINTCLIENT:
        if (state) DrawPreview(preview, reinterpret_cast<HDC>(wParam), *state);
        return 0;
    case WM_SIZE:
        if (state) UpdateSymbolScrollBars(preview, LayoutSymbolIn(preview, state->preview), state->scroll);
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
        if (state)
            ScrollSymbolView(preview, message == WM_HSCROLL ? SB_HORZ : SB_VERT, wParam, state->scroll);
        return 0;
    default: return ::DefWindowProcW(preview, message, wParam, lParam);
    }
}

bool RegisterPreview() {
    // The static makes registration run once per process; later dialogs get the first result, as
    // registering the same class name again would fail.
    static const bool registered = [] {
        WNDCLASSEXW preview{};
        preview.cbSize = sizeof preview;
        preview.lpfnWndProc = PreviewProc;
        preview.hInstance = ::GetModuleHandleW(nullptr);
        preview.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        // A class background given as a system colour must be the colour index plus 1.
        preview.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        preview.lpszClassName = PREVIEW_CLASS;
        return ::RegisterClassExW(&preview) != 0;
    }();
    return registered;
}

// Ctrl+Enter in the field confirms; its line feed character is not typed.
LRESULT CALLBACK FieldProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    const bool control = ::GetKeyState(VK_CONTROL) < 0;
    // Posted rather than sent, so that this key message is finished before the dialog handles
    // IDOK, just as if the button had been pressed.
    if (message == WM_KEYDOWN && wParam == VK_RETURN && control) {
        ::PostMessageW(::GetParent(field), WM_COMMAND, IDOK, 0);
        return 0;
    }
    // The key press also yields a separate WM_CHAR, which would otherwise put a line break into
    // the field while the dialog closes.
    if (message == WM_CHAR && wParam == L'\n' && control) return 0;
    return ::DefSubclassProc(field, message, wParam, lParam);
}

INT_PTR CALLBACK InputProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = reinterpret_cast<InputState*>(::GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        state = reinterpret_cast<InputState*>(lParam);
        ::SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        HWND field = ::GetDlgItem(dialog, IDC_INPUT_FIELD);
        ::SetWindowTextW(field, Wide(FieldLineBreaks(state->initial)).c_str());
        ::SetWindowSubclass(field, FieldProc, 1, 0);
        ::SetFocus(field);
        ::SendMessageW(field, EM_SETSEL, 0, -1);
        // A multiline edit control sends no EN_CHANGE for text set with SetWindowTextW, so the
        // first preview has to be made here.
        UpdatePreview(dialog, *state);
        return FALSE; // the focus is set
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_INPUT_FIELD && HIWORD(wParam) == EN_CHANGE && state) {
            UpdatePreview(dialog, *state);
            return TRUE;
        }
        if (LOWORD(wParam) == IDOK) {
            // Set even when the field is empty, so a confirmed empty text differs from a cancelled
            // dialog.
            state->typed = FieldText(dialog);
            ::EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            ::EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        break;
    // The parent gets WM_DESTROY while its children still exist, so the field can be released here
    // with the same procedure and id, 1, it was subclassed with.
    case WM_DESTROY: ::RemoveWindowSubclass(::GetDlgItem(dialog, IDC_INPUT_FIELD), FieldProc, 1); break;
    default: break;
    }
    return FALSE;
}

} // namespace

// Adds a carriage return only where one is missing: "a\nb" becomes "a\r\nb", while "a\r\nb" stays
// as it is instead of getting a second one.
std::string FieldLineBreaks(const std::string& text) {
    std::string field;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) field.push_back('\r');
        field.push_back(text[i]);
    }
    return field;
}

// Drops a carriage return only directly before a line feed: "a\r\nb" becomes "a\nb", and a lone
// "\r" is kept.
std::string TextLineBreaks(const std::string& field) {
    std::string text;
    for (size_t i = 0; i < field.size(); ++i)
        if (!(field[i] == '\r' && i + 1 < field.size() && field[i + 1] == '\n')) text.push_back(field[i]);
    return text;
}

std::optional<std::string> AskForText(HWND owner, const std::string& initial) {
    // The template names this window class, and the dialog cannot be created while the class is
    // unknown.
    RegisterPreview();
    // the field, and beside it the symbol of what is typed (or why there is none)
    DialogTemplate dialog(MODAL_DIALOG_STYLE, 360, 142, TEXT_INPUT_TITLE);
    dialog.Add(DialogTemplate::EDIT,
               WS_BORDER | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL, 7, 7, 246,
               108, IDC_INPUT_FIELD);
    dialog.Add(PREVIEW_CLASS, 0, 260, 7, 93, 93, IDC_INPUT_PREVIEW);
    // Shares the preview's corner. The two do not compete, because the notice has text only while
    // the preview is hidden.
    dialog.Add(DialogTemplate::STATIC, SS_LEFT, 260, 7, 93, 60, IDC_INPUT_NOTICE);
    dialog.Add(DialogTemplate::BUTTON, WS_TABSTOP | BS_DEFPUSHBUTTON, 249, 121, 50, 14, IDOK, "OK");
    dialog.Add(DialogTemplate::BUTTON, WS_TABSTOP | BS_PUSHBUTTON, 303, 121, 50, 14, IDCANCEL, BUTTON_CANCEL);
    // The dialog is modal, so this local outlives each message that uses the pointer to it.
    InputState state{initial, std::nullopt, {}, {}, {}};
    ::DialogBoxIndirectParamW(::GetModuleHandleW(nullptr), dialog.Get(), owner, InputProc,
                              reinterpret_cast<LPARAM>(&state));
    return state.typed;
}

} // namespace mosaikon::win
