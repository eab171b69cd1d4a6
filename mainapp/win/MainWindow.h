// The main window of Mosaikon on Win32: menu, toolbar, status bar, the four
// panes (history tree, text list, header strip, symbol view) with the
// splitter bars between them, the commands, and the current symbol.
#pragma once

#include "app/SymbolState.h"
#include "app/WindowSettings.h"
#include "mainapp/win/SymbolPicture.h"
#include "platform/DroppedFile.h"

#include <windows.h>
// commctrl.h needs windows.h before it.
#include <commctrl.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class DesktopServices;
class ProfileSettings;
namespace win {
class InstanceServer;
}
} // namespace platform

namespace mosaikon::win {

// A text as the panes keep it: its bytes (CP932, or UTF-8 when CP932 could
// not hold it) and which of the two they are.
struct ShownText {
    std::string bytes;
    bool keptAsUtf8 = false;
};

// The property that marks the main window while it runs.
inline constexpr wchar_t WINDOW_MARK[] = L"Mosaikon";

// Posted by the instance server when later starts have handed texts over.
inline constexpr UINT WM_INSTANCE_TEXTS = WM_APP + 1;

// The frame's own keys, F6 and Shift+F6: the focus to the next or the previous pane.
inline constexpr int ID_NEXT_PANE = 32820;
inline constexpr int ID_PREVIOUS_PANE = 32821;

// Whether this front end has the command (the menus leave out the others).
bool OffersCommand(int command);
// The main menu, built from the shared tables and texts.
HMENU BuildMainMenu();
// The accelerators of the commands' shortcuts, and F1 for help.
std::vector<ACCEL> AcceleratorTable();

// The manual's first page, in the folder of the manual beside the program.
std::string ManualIndexPath();
// The clipboard's text as the suite keeps it; nothing when it holds none.
std::optional<platform::KeptText> ClipboardText(HWND owner);

class CDropTarget;

class CMainFrame {
public:
    // desktop and settings outlive the frame.
    CMainFrame(platform::DesktopServices& desktop, platform::ProfileSettings& settings);
    ~CMainFrame();
    CMainFrame(const CMainFrame&) = delete;
    CMainFrame& operator=(const CMainFrame&) = delete;

    // Builds the window at the rectangle (right and bottom are edges) with its
    // bars and panes, not yet shown. false when a part cannot be made.
    bool Create(const WindowRect& rect);
    HWND Hwnd() const { return m_hWnd; }

    // A new current text: appended to the history, made the list's only row,
    // selected, and its symbol shown. false for the empty text.
    bool ShowText(std::string_view text, bool keptAsUtf8 = false);
    // Encodes the text and repaints; 1 when a symbol of version 10 or lower was made.
    int ShowSymbol(std::string_view text, bool keptAsUtf8 = false);
    // A text handed over by another start: shown as a new history item; the
    // empty text changes nothing.
    void OnTextMessage(std::string_view text, bool keptAsUtf8);
    // Restores the window if minimised and brings it (or its open dialog) to the front.
    void ActivateFromOutside();

    // The server that receives later starts' texts (WM_INSTANCE_TEXTS); none: no channel.
    void SetInstanceServer(platform::win::InstanceServer* server) { m_pInstance = server; }
    // Destroys the window of a start that handed its text over: it was never
    // shown and stores nothing.
    void DiscardUnshown();

    // Runs a command as its menu item would (disabled ones do nothing).
    void RunCommand(int command);
    // The command's enable rule, evaluated now.
    bool IsCommandEnabled(int command) const;

    const app::CSymbolState& SymbolState() const { return m_symbolState; }
    const std::vector<ShownText>& History() const { return m_history; }
    // The list's row; empty before the first text.
    const ShownText& CurrentText() const { return m_current; }

    HWND TreeWindow() const { return m_hTree; }
    HWND ListWindow() const { return m_hList; }
    HWND HeaderWindow() const { return m_hHeader; }
    HWND SymbolWindow() const { return m_hSymbol; }
    HWND ToolbarWindow() const { return m_hToolbar; }
    HWND StatusWindow() const { return m_hStatus; }
    HACCEL Accelerators() const { return m_hAccel; }
    // The tree's width and the list's height as the bars have them now.
    int TreeWidth() const { return m_nTreeWidth; }
    int ListHeight() const { return m_nListHeight; }
    // Reads the lock keys' states into the status bar's panes.
    void UpdateLockIndicators();
    // The message pane's text now.
    std::string StatusText() const;
    // Moves the bars as a drag would.
    void SetPaneSizes(int treeWidth, int listHeight);

    static CMainFrame* FromWindow(HWND window);

private:
    static LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK SymbolProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK HeaderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static bool RegisterClasses();

    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnSymbolMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    bool CreateChildren();
    bool CreateBars();
    void SetTreeImages();
    // The facts of the symbol on screen, or what the user should know about it.
    void UpdateStatusText();
    void LayoutPanes();
    LRESULT OnNotify(const NMHDR& header);
    void PaintSymbol(HWND window);
    void UpdateSymbolScrolling();
    void ScrollSymbol(int bar, WPARAM wParam);
    void SetListRow(const ShownText& text, bool select);
    void ShowHistoryItem(HTREEITEM item);
    void UpdateCommandUI();
    void OnEditPaste();
    void OnEditInput();
    void OnToolBatch();
    // The pane after (or before) the one with the focus takes it.
    void FocusNextPane(bool forward);
    // lParam of WM_CONTEXTMENU: the point on the screen, or -1 from the keyboard.
    void OnListContextMenu(LPARAM at);
    void OnDrop(const platform::DroppedText& dropped);
    void SaveSettings();

    // Splitter bars: which one the point is on (0 none, 1 tree's, 2 list's).
    int BarAt(POINT clientPoint) const;

    platform::DesktopServices& m_desktop;
    platform::ProfileSettings& m_settings;
    app::CSymbolState m_symbolState;
    std::vector<ShownText> m_history;
    ShownText m_current;

    HWND m_hWnd = nullptr;
    HWND m_hToolbar = nullptr;
    HWND m_hStatus = nullptr;
    HWND m_hTree = nullptr;
    HWND m_hList = nullptr;
    HWND m_hHeader = nullptr;
    HWND m_hSymbol = nullptr;
    HTREEITEM m_hRoot = nullptr;
    HACCEL m_hAccel = nullptr;
    HFONT m_hFont = nullptr;
    HIMAGELIST m_hTreeImages = nullptr;
    HIMAGELIST m_hToolbarImages = nullptr;
    HIMAGELIST m_hToolbarDisabledImages = nullptr;
    std::string m_strUtf8Notice; // of the symbol shown; empty for a CP932 text
    std::string m_strStatusText; // shown in the message pane while no menu is open
    bool m_bMenuOpen = false;
    std::wstring m_strTip; // the tool tip being shown
    CDropTarget* m_pDropTarget = nullptr;
    platform::win::InstanceServer* m_pInstance = nullptr;

    WindowRect m_createdRect;
    int m_nTreeWidth = 100;
    int m_nListHeight = 100;
    int m_nDraggedBar = 0;
    POINT m_dragStart{};
    int m_nDragStartSize = 0;

    CSymbolPicture m_picture;
    POINT m_scroll{}; // of an enlarged symbol
    bool m_bEnlarged = false;
    bool m_bSettingsSaved = false;
};

} // namespace mosaikon::win
