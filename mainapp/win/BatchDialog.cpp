/*
 * Runs the batch dialog: the user names a text file and a folder, OK starts a run, and the dialog
 * stays up to show its progress. Controls are described by an in-memory template, and Proc hands
 * window messages to the CBatchDialog object. CBatchRunner does the work and reports back through
 * three callbacks for caption, progress and end. m_bRunning guards the whole: while it is set, OK
 * does nothing and the dialog does not close.
 */
#include "mainapp/win/BatchDialog.h"

#include "app/BatchEngine.h"
#include "app/MosaikonTexts.h"
#include "app/SymbolState.h"
#include "app/WindowSettings.h"
#include "mainapp/win/BatchRunner.h"
#include "mainapp/win/DialogTemplate.h"
#include "mainapp/win/LogViewer.h"
#include "platform/DesktopServices.h"
#include "platform/win/WideText.h"

#include <climits>
#include <cstdint>

#include <commctrl.h>

namespace mosaikon::win {

namespace {

// SS_NOPREFIX makes an ampersand in a label show as itself instead of underlining the next letter.
constexpr DWORD LABEL = SS_LEFT | SS_NOPREFIX;
constexpr DWORD EDIT_BOX = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
constexpr DWORD BUTTON = BS_PUSHBUTTON | WS_TABSTOP;

// Template 135: 211 x 147 units, the content framed by a group box, the run's
// progress and キャンセル below it, OK and ｷｬﾝｾﾙ at the bottom.
DialogTemplate BatchTemplate() {
    // Positions and sizes are dialog units, not pixels. The order of the Add calls is also the Tab
    // order, so a new control belongs where the user should reach it.
    DialogTemplate dialog(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 211, 147,
                          BATCH_CAPTION);
    dialog.Add(DialogTemplate::BUTTON, BS_GROUPBOX, 7, 4, 197, 96, -1);
    dialog.Add(DialogTemplate::STATIC, LABEL, 14, 14, 186, 9, -1, BATCH_INTRO);
    dialog.Add(DialogTemplate::STATIC, LABEL, 14, 25, 186, 9, -1, BATCH_OUTPUT_NOTE);
    dialog.Add(DialogTemplate::STATIC, LABEL, 14, 43, 38, 9, -1, BATCH_TEXT_FILE);
    dialog.Add(DialogTemplate::EDIT, EDIT_BOX | WS_GROUP, 54, 41, 100, 12, IDC_BATCH_TEXT_FILE);
    dialog.Add(DialogTemplate::BUTTON, BUTTON, 157, 40, 42, 14, IDC_BATCH_FILE_BUTTON, BATCH_FILE_BUTTON);
    dialog.Add(DialogTemplate::STATIC, LABEL, 14, 61, 38, 9, -1, BATCH_FOLDER);
    dialog.Add(DialogTemplate::EDIT, EDIT_BOX, 54, 59, 100, 12, IDC_BATCH_FOLDER);
    dialog.Add(DialogTemplate::BUTTON, BUTTON, 157, 58, 42, 14, IDC_BATCH_FOLDER_BUTTON, BATCH_FOLDER_BUTTON);
    // the label shows backslash, r, backslash, n as four characters
    dialog.Add(DialogTemplate::BUTTON, BS_AUTOCHECKBOX | WS_TABSTOP, 14, 80, 186, 10,
               IDC_BATCH_REPLACE_NEWLINE, BATCH_REPLACE_NEWLINE);
    dialog.Add(PROGRESS_CLASSW, PBS_SMOOTH, 7, 107, 143, 12, IDC_BATCH_PROGRESS);
    dialog.Add(DialogTemplate::BUTTON, BUTTON, 154, 106, 50, 14, IDC_BATCH_STOP, BUTTON_CANCEL);
    dialog.Add(DialogTemplate::BUTTON, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 100, 126, 50, 14, IDOK,
               "OK");
    dialog.Add(DialogTemplate::BUTTON, BUTTON, 154, 126, 50, 14, IDCANCEL, BUTTON_CANCEL_NARROW);
    return dialog;
}

// The buffer has one place more than the reported length, for the terminating NUL, and is then cut
// to what was really copied: "abc" takes 4 places and ends with 3. An empty control gives an empty
// string.
std::string ItemText(HWND dialog, int id) {
    const HWND item = ::GetDlgItem(dialog, id);
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(item)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(item, text.data(), static_cast<int>(text.size()))));
    return platform::win::Utf8(text);
}

// One object serves one showing of the dialog. The callbacks hold its address, so it must stay
// where it is until Run returns.
class CBatchDialog {
public:
    CBatchDialog(HWND owner, app::CSymbolState& frameState, platform::DesktopServices& desktop,
                 platform::ProfileSettings& settings)
        : m_hOwner(owner), m_frameState(frameState), m_desktop(desktop), m_settings(settings),
          m_runner(desktop) {
        m_runner.m_onCaption = [this](const std::string& caption) {
            ::SetWindowTextW(m_hWnd, platform::win::Wide(caption).c_str());
        };
        m_runner.m_onProgress = [this](std::uint64_t done, std::uint64_t total) { OnProgress(done, total); };
        m_runner.m_onDone = [this](const app::BatchResult& result) { OnDone(result); };
    }

    // Modal: returns only after EndDialog, so the object and the references it holds are in use
    // for the whole call. The object's address travels as the init parameter to Proc.
    void Run() {
        const DialogTemplate dialog = BatchTemplate();
        ::DialogBoxIndirectParamW(::GetModuleHandleW(nullptr), dialog.Get(), m_hOwner, Proc,
                                  reinterpret_cast<LPARAM>(this));
    }

private:
    static INT_PTR CALLBACK Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
        // WM_INITDIALOG brings the address given in Run; it is kept in the window's DWLP_USER slot
        // for later messages.
        if (message == WM_INITDIALOG) {
            ::SetWindowLongPtrW(hWnd, DWLP_USER, lParam);
            reinterpret_cast<CBatchDialog*>(lParam)->OnInitDialog(hWnd);
            return TRUE;
        }
        auto* self = reinterpret_cast<CBatchDialog*>(::GetWindowLongPtrW(hWnd, DWLP_USER));
        // Some messages, such as WM_SETFONT, come before WM_INITDIALOG. The slot is still empty
        // then, and FALSE leaves them to the default handling.
        return self ? self->OnMessage(message, wParam, lParam) : FALSE;
    }

    // m_hWnd has to be set first, since Item() looks the controls up through it.
    void OnInitDialog(HWND hWnd) {
        m_hWnd = hWnd;
        ::ShowWindow(Item(IDC_BATCH_PROGRESS), SW_HIDE);
        ::ShowWindow(Item(IDC_BATCH_STOP), SW_HIDE);
        ::CheckDlgButton(hWnd, IDC_BATCH_REPLACE_NEWLINE, BST_UNCHECKED); // clear when the dialog opens
        FitControlsToTexts(hWnd);
    }

    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
        // The runner looks at each message first, because it was started with this window's
        // handle; what it handles goes no further.
        if (m_runner.HandleMessage(message, wParam, lParam)) return TRUE;
        switch (message) {
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
            case IDOK: OnOk(); return TRUE;
            case IDCANCEL:
                // Escape and the close box too; refused while a run goes
                if (!m_bRunning) ::EndDialog(m_hWnd, IDCANCEL);
                return TRUE;
            case IDC_BATCH_FILE_BUTTON: OnFileButton(); return TRUE;
            case IDC_BATCH_FOLDER_BUTTON: OnFolderButton(); return TRUE;
            case IDC_BATCH_STOP:
                // Only asks the run to stop. The dialog stays in its running state until OnDone,
                // and the button is disabled so that the request is made once; SetRunning(true)
                // enables it again for the next run.
                m_runner.Stop();
                ::EnableWindow(Item(IDC_BATCH_STOP), FALSE);
                return TRUE;
            default: break;
            }
            break;
        default: break;
        }
        return FALSE;
    }

    HWND Item(int id) const { return ::GetDlgItem(m_hWnd, id); }

    void OnFileButton() {
        const std::optional<std::string> path =
            m_desktop.GetOpenFileName({{BATCH_FILE_FILTER, "*.txt"}}, "txt");
        // A cancelled or empty choice leaves the field as it was.
        if (path && !path->empty())
            ::SetDlgItemTextW(m_hWnd, IDC_BATCH_TEXT_FILE, platform::win::Wide(*path).c_str());
    }

    void OnFolderButton() {
        const std::optional<std::string> folder = m_desktop.BrowseForFolder(BATCH_FOLDER_TITLE);
        if (folder && !folder->empty())
            ::SetDlgItemTextW(m_hWnd, IDC_BATCH_FOLDER, platform::win::Wide(*folder).c_str());
    }

    // Collects the options from the controls and starts a run. The paths are passed on unchecked,
    // as typed. The call does not wait for the result, which arrives in OnDone.
    void OnOk() {
        if (m_bRunning) return;
        app::BatchOptions options;
        options.m_strTextFile = ItemText(m_hWnd, IDC_BATCH_TEXT_FILE); // paths are native (UTF-8)
        options.m_strFolder = ItemText(m_hWnd, IDC_BATCH_FOLDER);
        options.m_bReplaceNewline = ::IsDlgButtonChecked(m_hWnd, IDC_BATCH_REPLACE_NEWLINE) == BST_CHECKED;
        // once for the whole run
        // (through the core: <windows.h> names GetProfileInt as a macro of its own)
        options.m_nPixelSize = settings::ReadBitmapSize(m_settings);
        options.m_nThreads = 0; // one worker per core; the files are the same either way
        options.m_fileErrors = app::FileErrorMessages::FirstOnly;
        // The frame's state is this thread's: it is emptied here, not by the run.
        options.m_pFrameState = nullptr;
        // The log opens over this dialog, and the lambda uses the dialog's window, so the dialog
        // must still be open when it is called.
        options.m_showLog = [this](const std::string& path) { ShowLogViewer(m_hWnd, path, m_desktop); };

        // The controls are locked and the progress flag reset before Start, so that nothing the
        // runner reports meets the state of an earlier run.
        SetRunning(true);
        m_bStarted = false;
        m_runner.Start(m_hWnd, std::move(options));
    }

    // The first report of a run prepares the bar, and every report sets its range and position.
    // Both are divided by the same scale, so the proportion holds: a total of 5,000,000,000 gives
    // 2 + 1 = 3 and a range up to 1,666,666,666, while totals below INT_MAX keep a scale of 1.
    void OnProgress(std::uint64_t done, std::uint64_t total) {
        const HWND bar = Item(IDC_BATCH_PROGRESS);
        if (!m_bStarted) {
            m_bStarted = true;
            // a bar counts in int; huge files count in steps
            m_nProgressScale = total / static_cast<std::uint64_t>(INT_MAX) + 1;
            ::ShowWindow(bar, SW_SHOW);
            // the frame ends the run without a symbol; it shows none while it runs
            EmptyFrame();
        }
        ::SendMessageW(bar, PBM_SETRANGE32, 0, static_cast<LPARAM>(total / m_nProgressScale));
        ::SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(done / m_nProgressScale), 0);
    }

    // The controls are unlocked in every case, so a dialog that stays open can start another run.
    // Otherwise the frame is emptied here too, since a run without any progress report has not
    // done it yet.
    void OnDone(const app::BatchResult& result) {
        SetRunning(false);
        if (app::BatchDialogStaysOpen(result.m_outcome)) return;
        EmptyFrame();
        ::EndDialog(m_hWnd, IDOK);
    }

    // The main window ends the run without a symbol, and the save command disabled.
    void EmptyFrame() {
        // An empty text takes the symbol away; the owner window is then redrawn with its children,
        // if there is one.
        m_frameState.ShowSymbol("");
        if (m_hOwner) ::RedrawWindow(m_hOwner, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    }

    // Switches between the two states of the dialog: input controls, OK and Cancel are enabled
    // when the stop button is not. The bar is only hidden here; OnProgress shows it, so it does
    // not appear before there is something to report.
    void SetRunning(bool running) {
        m_bRunning = running;
        for (const int id : {IDC_BATCH_TEXT_FILE, IDC_BATCH_FILE_BUTTON, IDC_BATCH_FOLDER,
                             IDC_BATCH_FOLDER_BUTTON, IDC_BATCH_REPLACE_NEWLINE, IDOK, IDCANCEL})
            ::EnableWindow(Item(id), !running);
        const HWND stop = Item(IDC_BATCH_STOP);
        ::EnableWindow(stop, running);
        ::ShowWindow(stop, running ? SW_SHOW : SW_HIDE);
        if (!running) ::ShowWindow(Item(IDC_BATCH_PROGRESS), SW_HIDE);
        // The focus was on a control now disabled: it goes to the one that
        // takes input, so that Space stops the run, and back to OK afterwards.
        ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(running ? stop : Item(IDOK)), TRUE);
    }

    HWND m_hOwner;
    HWND m_hWnd = nullptr;
    app::CSymbolState& m_frameState;
    platform::DesktopServices& m_desktop;
    platform::ProfileSettings& m_settings;
    CBatchRunner m_runner;
    bool m_bRunning = false;
    // Whether the current run has reported progress yet.
    bool m_bStarted = false;
    // How many units of progress one step of the bar stands for; at least 1, so dividing by it is
    // always possible.
    std::uint64_t m_nProgressScale = 1;
};

} // namespace

void RunBatchDialog(HWND owner, app::CSymbolState& frameState, platform::DesktopServices& desktop,
                    platform::ProfileSettings& settings) {
    // Registers the progress bar's window class. The template names that class, and the dialog
    // could not be created without it.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS};
    ::InitCommonControlsEx(&controls);
    // The temporary object lives to the end of this statement, and so through the whole of Run.
    CBatchDialog(owner, frameState, desktop, settings).Run();
}

} // namespace mosaikon::win
