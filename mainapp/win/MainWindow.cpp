/*
 * Builds and runs the main window: a history tree, a list with one row, a symbol view, a toolbar,
 * a status bar and the menu. Pasted, typed, dropped and forwarded texts go through ShowText, which
 * adds a history item, fills the row and calls ShowSymbol; that in turn refreshes scrolling,
 * status text and commands. Menu, toolbar and shortcut commands pass through RunCommand, which
 * asks IsCommandEnabled first. m_current is the row's text and m_symbolState the symbol on view.
 * Window messages find their object through GWLP_USERDATA, and WM_DESTROY stores the layout.
 */
#include "mainapp/win/MainWindow.h"

#include "app/SaveCommand.h"
#include "mainapp/win/BatchDialog.h"
#include "mainapp/win/DialogTemplate.h"
#include "mainapp/win/DropTarget.h"
#include "mainapp/win/ListContextMenu.h"
#include "mainapp/win/SetupSheet.h"
#include "mainapp/win/SymbolExport.h"
#include "mainapp/win/TextInputDialog.h"
#include "mainapp/win/VersionDialog.h"
#include "platform/Files.h"

#include "app/FrameLayout.h"
#include "app/MosaikonTexts.h"
#include "app/SymbolFacts.h"
#include "app/TextLabel.h"
#include "image/MonoBitmap.h"
#include "platform/DesktopServices.h"
#include "platform/LockIndicatorTexts.h"
#include "platform/Settings.h"
#include "platform/TextNotice.h"
#include "platform/win/InstanceServer.h"
#include "platform/win/WideText.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <optional>

namespace mosaikon::win {

using platform::win::Wide;

namespace {

constexpr wchar_t FRAME_CLASS[] = L"MosaikonMainFrame";
constexpr wchar_t SYMBOL_CLASS[] = L"MosaikonSymbolView";
constexpr wchar_t HEADER_CLASS[] = L"MosaikonViewHeader";

// The draggable bars between tree and right side and between list and lower
// area; the one between header strip and symbol view is a fixed gap.
constexpr int BAR_SIZE = 4;
constexpr int FIXED_GAP = 3;
constexpr int HEADER_HEIGHT = 20;
constexpr COLORREF HEADER_COLOUR = RGB(212, 208, 200);

// The frame's child windows are told apart by these ids.
enum ChildId : int { IDC_TREE = 1, IDC_LIST, IDC_HEADER, IDC_SYMBOL, IDC_TOOLBAR, IDC_STATUS };

// The edges come from the settings unchecked, so they are widened before the subtraction: the
// difference of two extreme values could overflow a narrower type. The clamp then brings the
// result into range.
int WidthOf(const WindowRect& r) {
    return platform::ClampToScreenExtent(static_cast<long long>(r.right) - r.left);
}
int HeightOf(const WindowRect& r) {
    return platform::ClampToScreenExtent(static_cast<long long>(r.bottom) - r.top);
}

// The dialogs' font for the panes too: Japanese in the face the dialogs name.
HFONT CreateDialogFont(HWND window) {
    HDC dc = ::GetDC(window);
    // A negative height asks for the character height without the internal leading. At 96 dots per
    // inch a 9-point font gives -(9 * 96 / 72) = -12.
    const int height = -::MulDiv(DIALOG_FONT_POINTS, ::GetDeviceCaps(dc, LOGPIXELSY), 72);
    ::ReleaseDC(window, dc);
    return ::CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                         OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                         DEFAULT_PITCH | FF_DONTCARE, Wide(DIALOG_FONT_FAMILIES[0]).c_str());
}

// For display only: m_history and m_current keep the bytes themselves, from which symbols and
// commands work.
std::wstring LabelOf(const ShownText& text) { return Wide(TextLabel(text.bytes, text.keptAsUtf8)); }

// The virtual key of a shortcut's last part: "Ctrl+S" gives 'S', "F1" VK_F1.
std::optional<ACCEL> AcceleratorOf(std::string_view shortcut, int command) {
    ACCEL accel{};
    accel.fVirt = FVIRTKEY;
    accel.cmd = static_cast<WORD>(command);
    // Takes one modifier off the front in each round. "Ctrl+Shift+S" sets FCONTROL, then FSHIFT,
    // and leaves "S" for the key test below; an unknown modifier gives up the whole shortcut.
    for (;;) {
        const size_t plus = shortcut.find('+');
        if (plus == std::string_view::npos) break;
        const std::string_view modifier = shortcut.substr(0, plus);
        if (modifier == "Ctrl")
            accel.fVirt |= FCONTROL;
        else if (modifier == "Shift")
            accel.fVirt |= FSHIFT;
        else if (modifier == "Alt")
            accel.fVirt |= FALT;
        else
            return std::nullopt;
        shortcut.remove_prefix(plus + 1);
    }
    // The virtual keys of A to Z and 0 to 9 have the values of their ASCII capitals and digits, so
    // the character can be used as it is. Function keys count on from VK_F1: "F12" gives VK_F1 +
    // 12 - 1, which is VK_F12.
    if (shortcut.size() == 1 &&
        ((shortcut[0] >= 'A' && shortcut[0] <= 'Z') || (shortcut[0] >= '0' && shortcut[0] <= '9')))
        accel.key = static_cast<WORD>(shortcut[0]);
    else if (shortcut.size() >= 2 && shortcut[0] == 'F' && shortcut.size() <= 3)
        accel.key = static_cast<WORD>(VK_F1 + std::stoi(std::string(shortcut.substr(1))) - 1);
    else
        return std::nullopt;
    return accel;
}

} // namespace

// Filters both the menu and the shortcuts taken from COMMAND_TEXTS, so a command left out of the
// menu cannot be reached by its keys either.
bool OffersCommand(int command) {
    // printing needs a preview and PDF output that the Windows build lacks
    return command != ID_FILE_PRINT && MenuItemText(command) != nullptr;
}

// The caller owns the returned bar until a window takes it over. The popups belong to the bar once
// they are appended and are destroyed along with it.
HMENU BuildMainMenu() {
    HMENU bar = ::CreateMenu();
    for (const MenuLayout& menu : MAIN_MENUS) {
        HMENU popup = ::CreatePopupMenu();
        for (int command : OfferedCommands(menu.commands, OffersCommand)) {
            if (command == SEPARATOR) {
                ::AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
                continue;
            }
            ::AppendMenuW(popup, MF_STRING, static_cast<UINT_PTR>(command),
                          Wide(MenuItemText(command)).c_str());
        }
        ::AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), Wide(menu.title).c_str());
    }
    return bar;
}

// A row of COMMAND_TEXTS adds an entry when it has a shortcut, its command is offered and
// AcceleratorOf can read the keys; other rows are passed over silently. The keys added at the end
// are fixed and do not come from that table.
std::vector<ACCEL> AcceleratorTable() {
    std::vector<ACCEL> table;
    for (const CommandText& c : COMMAND_TEXTS)
        if (c.shortcut && OffersCommand(c.id))
            if (const std::optional<ACCEL> accel = AcceleratorOf(c.shortcut, c.id)) table.push_back(*accel);
    // F1 for help, as everywhere on Windows; F6 between the panes
    table.push_back({FVIRTKEY, VK_F1, static_cast<WORD>(ID_HELP)});
    table.push_back({FVIRTKEY, VK_F6, static_cast<WORD>(ID_NEXT_PANE)});
    table.push_back({FVIRTKEY | FSHIFT, VK_F6, static_cast<WORD>(ID_PREVIOUS_PANE)});
    return table;
}

namespace {} // namespace

CMainFrame::CMainFrame(platform::DesktopServices& desktop, platform::ProfileSettings& settings)
    : m_desktop(desktop), m_settings(settings) {}

// The window goes first: destroying it runs WM_DESTROY, which still needs the settings, and its
// controls use the font and image lists until they are gone. A window already closed by the user
// has set m_hWnd to null in FrameProc, so it is not destroyed twice.
CMainFrame::~CMainFrame() {
    if (m_hWnd) ::DestroyWindow(m_hWnd);
    if (m_hAccel) ::DestroyAcceleratorTable(m_hAccel);
    if (m_hFont) ::DeleteObject(m_hFont);
    for (HIMAGELIST list : {m_hTreeImages, m_hToolbarImages, m_hToolbarDisabledImages})
        if (list) ::ImageList_Destroy(list);
}

// Gives null until the window's WM_NCCREATE has stored the pointer, and for the frame again after
// WM_NCDESTROY, so callers have to test the result.
CMainFrame* CMainFrame::FromWindow(HWND window) {
    return reinterpret_cast<CMainFrame*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
}

bool CMainFrame::RegisterClasses() {
    static bool registered = false;
    if (registered) return true;
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW frame{};
    frame.cbSize = sizeof frame;
    frame.lpfnWndProc = FrameProc;
    frame.hInstance = instance;
    frame.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    // Win32 takes a system colour in place of a brush when it is passed as the colour's index plus
    // one.
    frame.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    frame.lpszClassName = FRAME_CLASS;
    frame.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(128));
    frame.hIconSm =
        static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(153), IMAGE_ICON,
                                        ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON), 0));
    // Each class starts as a copy of the one before, so a field set here also reaches the header
    // class unless it is set again there; the redraw style is passed on this way.
    WNDCLASSEXW symbol = frame;
    symbol.lpfnWndProc = SymbolProc;
    symbol.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    symbol.lpszClassName = SYMBOL_CLASS;
    symbol.hIcon = symbol.hIconSm = nullptr;
    symbol.style = CS_HREDRAW | CS_VREDRAW; // repainted whole when its size changes
    WNDCLASSEXW header = symbol;
    header.lpfnWndProc = HeaderProc;
    header.lpszClassName = HEADER_CLASS;
    // Without a background brush nothing is erased by default; HeaderProc fills the whole strip
    // itself.
    header.hbrBackground = nullptr;
    registered = ::RegisterClassExW(&frame) && ::RegisterClassExW(&symbol) && ::RegisterClassExW(&header);
    return registered;
}

// WM_CREATE runs inside CreateWindowExW, and there CreateChildren and LayoutPanes already read
// m_createdRect and the two pane sizes. These members therefore have to be set before the window
// is created.
bool CMainFrame::Create(const WindowRect& rect) {
    if (!RegisterClasses()) return false;
    m_createdRect = rect;
    const PaneSizes panes = settings::ReadPaneSizes(m_settings);
    m_nTreeWidth = panes.treeWidth;
    m_nListHeight = panes.listHeight;
    // The four values are used as they stand, not checked against the screen;
    // only values beyond any screen's coordinates are brought into range.
    std::vector<ACCEL> accelerators = AcceleratorTable();
    m_hAccel = ::CreateAcceleratorTableW(accelerators.data(), static_cast<int>(accelerators.size()));
    HMENU menu = BuildMainMenu();
    m_hWnd =
        ::CreateWindowExW(0, FRAME_CLASS, L"Mosaikon", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                          platform::ClampToScreen(rect.left), platform::ClampToScreen(rect.top),
                          WidthOf(rect), HeightOf(rect), nullptr, menu, ::GetModuleHandleW(nullptr), this);
    if (!m_hWnd) ::DestroyMenu(menu);
    return m_hWnd != nullptr && m_hTree != nullptr;
}

LRESULT CALLBACK CMainFrame::FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The first message that carries the object's address. m_hWnd is set here rather than from
    // CreateWindowExW's result, because WM_CREATE creates the children with it as their parent
    // before that call returns.
    if (message == WM_NCCREATE) {
        auto* frame = static_cast<CMainFrame*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        frame->m_hWnd = window;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(frame));
    }
    CMainFrame* frame = FromWindow(window);
    // A top-level window receives WM_GETMINMAXINFO before WM_NCCREATE, when there is no object to
    // ask yet.
    if (!frame) return ::DefWindowProcW(window, message, wParam, lParam);
    const LRESULT result = frame->OnMessage(message, wParam, lParam);
    // The last message a window receives. After it the handle is worthless, so both links between
    // window and object are cut; the object itself has to outlive this point.
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        frame->m_hWnd = nullptr;
    }
    return result;
}

// Runs within WM_CREATE. A false result becomes -1 there, which makes CreateWindowExW fail and
// Create return false. The panes are created with no size, since LayoutPanes places them right
// afterwards.
bool CMainFrame::CreateChildren() {
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    m_hFont = CreateDialogFont(m_hWnd);

    // A pane's window text is its accessible name, as the Qt window's panes have them.
    m_hTree = ::CreateWindowExW(WS_EX_CLIENTEDGE, WC_TREEVIEWW, Wide(HISTORY_PANE_NAME).c_str(),
                                WS_CHILD | WS_VISIBLE | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES |
                                    TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                                0, 0, 0, 0, m_hWnd, reinterpret_cast<HMENU>(IDC_TREE), instance, nullptr);
    m_hList =
        ::CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, Wide(LIST_HEADER).c_str(),
                          WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                          0, 0, 0, 0, m_hWnd, reinterpret_cast<HMENU>(IDC_LIST), instance, nullptr);
    m_hHeader = ::CreateWindowExW(0, HEADER_CLASS, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, m_hWnd,
                                  reinterpret_cast<HMENU>(IDC_HEADER), instance, this);
    m_hSymbol = ::CreateWindowExW(WS_EX_CLIENTEDGE, SYMBOL_CLASS, Wide(SYMBOL_VIEW_NAME).c_str(),
                                  WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 0, 0, m_hWnd,
                                  reinterpret_cast<HMENU>(IDC_SYMBOL), instance, this);
    if (!m_hTree || !m_hList || !m_hHeader || !m_hSymbol) return false;
    if (!CreateBars()) return false;
    for (HWND child : {m_hTree, m_hList, m_hStatus})
        ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), FALSE);
    SetTreeImages();

    // history tree: the root "無題"
    TVINSERTSTRUCTW root{};
    root.hParent = TVI_ROOT;
    root.hInsertAfter = TVI_LAST;
    root.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    root.item.iImage = 0; // closed folder, open while selected
    root.item.iSelectedImage = 1;
    std::wstring rootLabel = Wide(LIST_ROOT);
    root.item.pszText = rootLabel.data();
    // 0 is reserved for the root. Texts are numbered from 1, which lets ShowHistoryItem tell the
    // root from a text by this value alone.
    root.item.lParam = 0;
    m_hRoot = reinterpret_cast<HTREEITEM>(
        ::SendMessageW(m_hTree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&root)));

    // text list: one column "テキスト" as wide as the pane was made
    ListView_SetExtendedListViewStyle(m_hList, LVS_EX_FULLROWSELECT);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.fmt = LVCFMT_LEFT;
    // The 30 pixels taken off leave room for borders and a scroll bar. With a window 800 wide and
    // a tree of 200 the column gets 800 - 200 - 30 = 570. LayoutPanes later resizes the list but
    // leaves the column as it is.
    column.cx = std::max(WidthOf(m_createdRect) - m_nTreeWidth - 30, 0);
    std::wstring header = Wide(LIST_HEADER);
    column.pszText = header.data();
    ::SendMessageW(m_hList, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    return m_hRoot != nullptr;
}

// The order of the toolbar messages matters: the control has to know the size of TBBUTTON before
// buttons are added, and TB_AUTOSIZE comes last, when buttons and pictures are in place. A picture
// strip that cannot be loaded fails the whole window.
bool CMainFrame::CreateBars() {
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    m_hToolbar = ::CreateWindowExW(0, TOOLBARCLASSNAMEW, Wide(TOOLBAR_NAME).c_str(),
                                   WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_TOP, 0, 0, 0,
                                   0, m_hWnd, reinterpret_cast<HMENU>(IDC_TOOLBAR), instance, nullptr);
    m_hStatus = ::CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0,
                                  0, m_hWnd, reinterpret_cast<HMENU>(IDC_STATUS), instance, nullptr);
    if (!m_hToolbar || !m_hStatus) return false;

    ::SendMessageW(m_hToolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    constexpr int side = TOOLBAR_PICTURE_SIDE;
    m_hToolbarImages = ::ImageList_Create(side, side, ILC_COLOR24 | ILC_MASK, 13, 1);
    m_hToolbarDisabledImages = ::ImageList_Create(side, side, ILC_COLOR24 | ILC_MASK, 13, 1);
    // Each resource is one wide bitmap that ImageList_AddMasked cuts into pictures of the list's
    // width, with magenta as the transparent colour. The normal and the disabled strip need the
    // same order, because a button uses one index for both.
    for (auto [list, resource] :
         {std::pair{m_hToolbarImages, 174}, std::pair{m_hToolbarDisabledImages, 184}}) {
        auto bitmap = static_cast<HBITMAP>(
            ::LoadImageW(instance, MAKEINTRESOURCEW(resource), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        // The image list keeps its own copy of the pixels, so the bitmap is deleted on either
        // path. The lists themselves are left to the destructor.
        if (!bitmap || ::ImageList_AddMasked(list, bitmap, RGB(255, 0, 255)) < 0) {
            if (bitmap) ::DeleteObject(bitmap);
            return false;
        }
        ::DeleteObject(bitmap);
    }
    ::SendMessageW(m_hToolbar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_hToolbarImages));
    ::SendMessageW(m_hToolbar, TB_SETDISABLEDIMAGELIST, 0,
                   reinterpret_cast<LPARAM>(m_hToolbarDisabledImages));
    std::vector<TBBUTTON> buttons;
    // Counts buttons and not separators: for the entries command, separator, command the pictures
    // are 0 and 1. A new button therefore needs its picture at the matching place in both strips.
    int picture = 0;
    for (int command : TOOLBAR_BUTTONS) {
        TBBUTTON button{};
        if (command == SEPARATOR) {
            button.fsStyle = BTNS_SEP;
        } else {
            button.iBitmap = picture++;
            button.idCommand = command;
            button.fsState = TBSTATE_ENABLED;
            button.fsStyle = BTNS_BUTTON;
            // No caption from the toolbar's string pool. The tool tip's text is asked for through
            // TTN_GETDISPINFOW and answered in OnNotify.
            button.iString = -1;
        }
        buttons.push_back(button);
    }
    ::SendMessageW(m_hToolbar, TB_ADDBUTTONSW, buttons.size(), reinterpret_cast<LPARAM>(buttons.data()));
    ::SendMessageW(m_hToolbar, TB_AUTOSIZE, 0, 0);
    return true;
}

void CMainFrame::SetTreeImages() {
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    // A tree view does not destroy an image list it was given, so the handle is kept for the
    // destructor.
    m_hTreeImages = ::ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 6, 6);
    // 0 closed folder, 1 open folder, 2 page
    for (int resource : {162, 167, 166}) {
        auto icon =
            static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(resource), IMAGE_ICON, 16, 16, 0));
        ::ImageList_AddIcon(m_hTreeImages, icon);
        // The list has copied the picture by now, so the icon can go.
        if (icon) ::DestroyIcon(icon);
    }
    ::SendMessageW(m_hTree, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(m_hTreeImages));
}

// Divides the status bar anew and fills in the lock keys' states. The part edges are absolute
// positions, so this has to run after each change of width; the states are read at the same time.
void CMainFrame::UpdateLockIndicators() {
    if (!m_hStatus) return;
    // message pane, then the four locks at the right edge
    RECT client;
    ::GetClientRect(m_hStatus, &client);
    constexpr int lockWidth = 44;
    const int grip = ::GetSystemMetrics(SM_CXVSCROLL);
    int edges[5];
    // -1 extends the last part to the bar's right border, underneath the size grip.
    edges[4] = -1;
    // Right edges of the message pane and the first three lock parts. With a bar 800 wide and a
    // grip of 17 they are 607, 651, 695 and 739, each 44 apart. In a very narrow window they stop
    // at 0 instead of going negative.
    for (int i = 3; i >= 0; --i) edges[i] = std::max<int>(client.right - grip - (4 - i) * lockWidth, 0);
    ::SendMessageW(m_hStatus, SB_SETPARTS, 5, reinterpret_cast<LPARAM>(edges));
    constexpr int keys[] = {VK_KANA, VK_CAPITAL, VK_NUMLOCK, VK_SCROLL};
    for (int i = 0; i < 4; ++i) {
        // The low bit is the toggle state, which is what a lock light shows; the high bit would
        // say whether the key is held down.
        const bool on = (::GetKeyState(keys[i]) & 1) != 0;
        // A lock that is off gets an empty text, which clears what its part showed before. The
        // parts are numbered i + 1 because part 0 is the message pane.
        const std::wstring text = on ? Wide(platform::LOCK_INDICATOR_TEXTS[i]) : std::wstring();
        ::SendMessageW(m_hStatus, SB_SETTEXTW, static_cast<WPARAM>(i + 1),
                       reinterpret_cast<LPARAM>(text.c_str()));
    }
}

std::string CMainFrame::StatusText() const {
    if (!m_hStatus) return {};
    // The low word is the length in characters, the high word the way the part is drawn.
    const auto length = LOWORD(::SendMessageW(m_hStatus, SB_GETTEXTLENGTHW, 0, 0));
    // One character more than the length, since SB_GETTEXTW also writes the terminating zero; the
    // resize below takes it off again.
    std::wstring text(length + 1u, L'\0');
    ::SendMessageW(m_hStatus, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text.data()));
    text.resize(length);
    return platform::win::Utf8(text);
}

void CMainFrame::UpdateStatusText() {
    // a notice comes first: the facts wait while it holds
    std::string notice = m_strUtf8Notice;
    // The separator goes in only between two notices, so the enlargement notice on its own stands
    // without one. The symbol's facts appear when neither notice applies.
    if (m_bEnlarged) notice += (notice.empty() ? "" : NOTICE_SEPARATOR) + std::string(ENLARGED_SYMBOL_NOTICE);
    if (notice.empty()) {
        const std::optional<SymbolFacts> facts = DescribeSymbol(m_symbolState);
        if (facts) notice = SymbolFactsText(*facts);
    }
    // Kept even while a menu is open and its prompt occupies the pane. The control is not touched
    // then; this function runs again when the menu closes and puts the text back.
    m_strStatusText = notice;
    if (m_hStatus && !m_bMenuOpen)
        ::SendMessageW(m_hStatus, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(Wide(m_strStatusText).c_str()));
}

// Places the four panes between toolbar and status bar. With top 30, bottom 580, width 800, tree
// 200 and list 150, the right side starts at 204 and is 596 wide, the header strip starts at 184,
// and the symbol view runs from 207 to 580.
void CMainFrame::LayoutPanes() {
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    int top = client.top;
    int bottom = client.bottom;
    // The toolbar has to fit itself to the new width before it is measured, because its height is
    // taken off the panes' area. The status bar below is treated the same way.
    if (m_hToolbar) {
        ::SendMessageW(m_hToolbar, TB_AUTOSIZE, 0, 0);
        RECT bar;
        ::GetWindowRect(m_hToolbar, &bar);
        top += bar.bottom - bar.top;
    }
    if (m_hStatus) {
        ::SendMessageW(m_hStatus, WM_SIZE, 0, 0);
        RECT bar;
        ::GetWindowRect(m_hStatus, &bar);
        bottom -= bar.bottom - bar.top;
    }
    const int width = client.right;
    const int height = std::max(bottom - top, 0);
    // Limits what is shown and leaves the members alone, so a pane squeezed by a small window gets
    // its size back when the window grows. A tree of 300 in a client area 250 wide is shown with
    // 246, while m_nTreeWidth stays 300.
    const int treeWidth = std::clamp(m_nTreeWidth, 0, std::max(width - BAR_SIZE, 0));
    const int listHeight = std::clamp(m_nListHeight, 0, std::max(height - BAR_SIZE, 0));
    const int rightLeft = treeWidth + BAR_SIZE;
    const int rightWidth = std::max(width - rightLeft, 0);
    const int lowerTop = top + listHeight + BAR_SIZE;
    const int headerHeight = std::min(HEADER_HEIGHT, std::max(bottom - lowerTop, 0));
    const int symbolTop = lowerTop + headerHeight + FIXED_GAP;
    // The moves are collected and carried out together, so that the panes do not redraw one by
    // one. Each call may return a different handle, which is why the result is handed on to the
    // next.
    HDWP moves = ::BeginDeferWindowPos(4);
    moves = ::DeferWindowPos(moves, m_hTree, nullptr, 0, top, treeWidth, height, SWP_NOZORDER);
    moves = ::DeferWindowPos(moves, m_hList, nullptr, rightLeft, top, rightWidth, listHeight, SWP_NOZORDER);
    moves = ::DeferWindowPos(moves, m_hHeader, nullptr, rightLeft, lowerTop, rightWidth, headerHeight,
                             SWP_NOZORDER);
    moves = ::DeferWindowPos(moves, m_hSymbol, nullptr, rightLeft, symbolTop, rightWidth,
                             std::max(bottom - symbolTop, 0), SWP_NOZORDER);
    ::EndDeferWindowPos(moves);
}

// Unlike LayoutPanes alone, this takes the limited sizes back into the members. Dragging the tree
// to 900 in a client area 800 wide shows and stores 796, so the next drag starts from where the
// bar really is.
void CMainFrame::SetPaneSizes(int treeWidth, int listHeight) {
    m_nTreeWidth = std::max(treeWidth, 0);
    m_nListHeight = std::max(listHeight, 0);
    LayoutPanes();
    // what the bars show is what is stored
    RECT tree, list;
    ::GetWindowRect(m_hTree, &tree);
    ::GetWindowRect(m_hList, &list);
    m_nTreeWidth = tree.right - tree.left;
    m_nListHeight = list.bottom - list.top;
}

// Returns 1 for the bar right of the tree, 2 for the one below the list and 0 for neither; p is in
// client coordinates. The bars are no windows but gaps between the panes, so their places are
// worked out from the panes' rectangles, whose right and bottom edges are exclusive.
int CMainFrame::BarAt(POINT p) const {
    RECT tree, list;
    ::GetWindowRect(m_hTree, &tree);
    ::GetWindowRect(m_hList, &list);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&tree), 2);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&list), 2);
    if (p.y >= tree.top && p.y < tree.bottom && p.x >= tree.right && p.x < tree.right + BAR_SIZE) return 1;
    if (p.x >= list.left && p.x < list.right && p.y >= list.bottom && p.y < list.bottom + BAR_SIZE) return 2;
    return 0;
}

LRESULT CMainFrame::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        // Returning -1 makes CreateWindowExW fail. For the drop target registered next, OLE must
        // already be initialised on this thread, or RegisterDragDrop fails.
        if (!CreateChildren()) return -1;
        ::AddClipboardFormatListener(m_hWnd);
        // text, or one text file, dropped anywhere on the window
        m_pDropTarget = new CDropTarget([this](const platform::DroppedText& dropped) { OnDrop(dropped); });
        ::RegisterDragDrop(m_hWnd, m_pDropTarget);
        LayoutPanes(); // a hidden window gets no WM_SIZE before it is shown
        UpdateLockIndicators();
        return 0;
    case WM_SIZE:
        LayoutPanes();
        UpdateLockIndicators();
        return 0;
    // The lock keys may have changed while another program had the keyboard. The break matters:
    // DefWindowProcW then gives the frame the focus, and WM_SETFOCUS passes it on to the list.
    case WM_ACTIVATE: UpdateLockIndicators(); break;
    case WM_MENUSELECT: {
        // the highlighted item's prompt in the message pane
        const UINT item = LOWORD(wParam);
        const UINT flags = HIWORD(wParam);
        // This combination, all flag bits set and no menu handle, is how Windows reports that the
        // menu has closed.
        if (flags == 0xFFFF && !lParam) {
            m_bMenuOpen = false;
            UpdateStatusText();
            return 0;
        }
        m_bMenuOpen = true;
        // For an entry that opens a submenu the low word is a position and not a command, so
        // looking it up could find another command's prompt. Such entries and separators clear the
        // pane instead.
        const bool command = !(flags & (MF_POPUP | MF_SEPARATOR));
        // the main menu's commands and the list's context menu's
        const char* text = command ? MenuItemPrompt(static_cast<int>(item)) : nullptr;
        const std::wstring prompt = Wide(text ? text : "");
        ::SendMessageW(m_hStatus, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(prompt.c_str()));
        return 0;
    }
    // The closing WM_MENUSELECT may have restored the text already; doing it a second time gives
    // the same result.
    case WM_EXITMENULOOP:
        m_bMenuOpen = false;
        UpdateStatusText();
        return 0;
    case WM_INSTANCE_TEXTS:
        if (m_pInstance)
            for (const platform::win::InstanceServer::Received& received : m_pInstance->Take()) {
                OnTextMessage(received.text, received.keptAsUtf8); // the empty text only raises the window
                ActivateFromOutside();
            }
        return 0;
    case WM_CLIPBOARDUPDATE: UpdateCommandUI(); return 0; // the paste button follows the clipboard
    case WM_DPICHANGED: {
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        // The controls use the font without owning it, so the old one is deleted only after they
        // have the new one. Resizing to the suggested rectangle then brings WM_SIZE, which lays
        // the panes out.
        HFONT old = m_hFont;
        m_hFont = CreateDialogFont(m_hWnd);
        for (HWND child : {m_hTree, m_hList, m_hStatus})
            ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), TRUE);
        if (old) ::DeleteObject(old);
        ::SetWindowPos(m_hWnd, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                       suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    // Menu, toolbar and shortcuts arrive here alike. Controls report through this message too,
    // with their own ids; RunCommand drops an id that IsCommandEnabled does not know.
    case WM_COMMAND: RunCommand(LOWORD(wParam)); return 0;
    case WM_CONTEXTMENU:
        if (reinterpret_cast<HWND>(wParam) == m_hList) {
            OnListContextMenu(lParam);
            return 0;
        }
        break;
    case WM_NOTIFY: return OnNotify(*reinterpret_cast<const NMHDR*>(lParam));
    case WM_SETCURSOR:
        // Over a child window wParam names the child, and over the border the hit code differs; in
        // both cases the default cursor is right.
        if (reinterpret_cast<HWND>(wParam) == m_hWnd && LOWORD(lParam) == HTCLIENT) {
            POINT p;
            ::GetCursorPos(&p);
            ::ScreenToClient(m_hWnd, &p);
            if (const int bar = BarAt(p)) {
                ::SetCursor(::LoadCursorW(nullptr, bar == 1 ? IDC_SIZEWE : IDC_SIZENS));
                // TRUE ends the handling; otherwise DefWindowProcW would put the class's arrow
                // back.
                return TRUE;
            }
        }
        break;
    case WM_LBUTTONDOWN: {
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        m_nDraggedBar = BarAt(p);
        if (m_nDraggedBar) {
            // Start point and start size are kept, and each move is reckoned from them, so that
            // rounding or clamping on the way adds up to nothing. A tree of 200 grabbed at x = 202
            // and pulled to 252 becomes 200 + 252 - 202 = 250. The capture keeps the moves coming
            // outside the window.
            m_dragStart = p;
            m_nDragStartSize = m_nDraggedBar == 1 ? m_nTreeWidth : m_nListHeight;
            ::SetCapture(m_hWnd);
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        if (m_nDraggedBar && ::GetCapture() == m_hWnd) {
            const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            if (m_nDraggedBar == 1)
                SetPaneSizes(m_nDragStartSize + p.x - m_dragStart.x, m_nListHeight);
            else
                SetPaneSizes(m_nTreeWidth, m_nDragStartSize + p.y - m_dragStart.y);
        }
        return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        // ReleaseCapture sends WM_CAPTURECHANGED, which comes back into this case and ends the
        // drag; that message must not release again. A capture taken by another window ends the
        // drag the same way.
        if (m_nDraggedBar && message == WM_LBUTTONUP) ::ReleaseCapture();
        m_nDraggedBar = 0;
        return 0;
    case WM_INITMENUPOPUP: UpdateCommandUI(); return 0;
    // The frame handles no keys of its own, so the focus goes on to a pane that does.
    case WM_SETFOCUS: ::SetFocus(m_hList); return 0;
    // The children and the window's rectangle still exist at this point, which SaveSettings relies
    // on. Revoking gives up OLE's reference to the drop target, and Release then gives up the one
    // held since it was created.
    case WM_DESTROY:
        ::RemoveClipboardFormatListener(m_hWnd);
        if (m_pDropTarget) {
            ::RevokeDragDrop(m_hWnd);
            m_pDropTarget->Release();
            m_pDropTarget = nullptr;
        }
        ::RemovePropW(m_hWnd, WINDOW_MARK);
        SaveSettings();
        ::PostQuitMessage(0);
        return 0;
    default: break;
    }
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

LRESULT CMainFrame::OnNotify(const NMHDR& header) {
    if (header.code == TTN_GETDISPINFOW) {
        // a toolbar button's tool tip: the command's short name
        auto& tip = const_cast<NMTTDISPINFOW&>(reinterpret_cast<const NMTTDISPINFOW&>(header));
        const CommandText* text = CommandTextOf(static_cast<int>(header.idFrom));
        // The tool tip reads the text through a pointer after this function has returned, so it is
        // kept in a member; a local string would be gone by then. An unknown command yields an
        // empty tip.
        m_strTip = Wide(text && text->shortName ? text->shortName : "");
        tip.lpszText = m_strTip.data();
        return 0;
    }
    if (header.hwndFrom == m_hTree && header.code == NM_CLICK) {
        // the item under the pointer where the click happened
        TVHITTESTINFO hit{};
        // NM_CLICK does not say which item was hit. The position of the message being handled is
        // used rather than the pointer's present one, which may have moved on.
        const DWORD at = ::GetMessagePos();
        hit.pt = {GET_X_LPARAM(at), GET_Y_LPARAM(at)};
        ::ScreenToClient(m_hTree, &hit.pt);
        const auto item = reinterpret_cast<HTREEITEM>(
            ::SendMessageW(m_hTree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
        // TVHT_ONITEM covers icon and label; a click in the empty space beside a label shows
        // nothing.
        if (item && (hit.flags & TVHT_ONITEM)) ShowHistoryItem(item);
        return 0;
    }
    if (header.hwndFrom == m_hTree && header.code == TVN_SELCHANGEDW) {
        // chosen by keys: shown as a click shows it
        const auto& change = reinterpret_cast<const NMTREEVIEWW&>(header);
        // Other changes of selection are left out: a click is handled by NM_CLICK above, and
        // ShowText selects its new item itself and then shows the symbol, which would otherwise be
        // made twice.
        if (change.action == TVC_BYKEYBOARD) ShowHistoryItem(change.itemNew.hItem);
        return 0;
    }
    if (header.hwndFrom == m_hTree && header.code == TVN_KEYDOWN) {
        // Return or Space on an item shows it again (after a batch run left no symbol)
        const auto& key = reinterpret_cast<const NMTVKEYDOWN&>(header);
        if (key.wVKey == VK_RETURN || key.wVKey == VK_SPACE)
            ShowHistoryItem(
                reinterpret_cast<HTREEITEM>(::SendMessageW(m_hTree, TVM_GETNEXTITEM, TVGN_CARET, 0)));
        return 0;
    }
    if (header.hwndFrom == m_hList && header.code == NM_CLICK) {
        const auto& click = reinterpret_cast<const NMITEMACTIVATE&>(header);
        // iItem is -1 for a click beside the row. The list has just one row, and its text is
        // m_current, so the index is not needed any further.
        if (click.iItem >= 0 && !m_current.bytes.empty()) ShowSymbol(m_current.bytes, m_current.keptAsUtf8);
        return 0;
    }
    if (header.hwndFrom == m_hList && header.code == LVN_KEYDOWN) {
        const auto& key = reinterpret_cast<const NMLVKEYDOWN&>(header);
        if ((key.wVKey == VK_RETURN || key.wVKey == VK_SPACE) && !m_current.bytes.empty())
            ShowSymbol(m_current.bytes, m_current.keptAsUtf8);
        return 0;
    }
    return 0;
}

void CMainFrame::ShowHistoryItem(HTREEITEM item) {
    TVITEMW data{};
    data.mask = TVIF_PARAM;
    data.hItem = item;
    if (!::SendMessageW(m_hTree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data))) return;
    // the root (0) shows nothing
    if (data.lParam <= 0 || static_cast<size_t>(data.lParam) > m_history.size()) return;
    // The item holds the text's number counted from 1, so 3 means m_history[2]. The entry is shown
    // again without a new history item, and the list row is left unselected.
    const ShownText text = m_history[static_cast<size_t>(data.lParam) - 1];
    SetListRow(text, false);
    ShowSymbol(text.bytes, text.keptAsUtf8);
}

// Returns false and changes nothing when no text is left before the first zero byte. The view must
// not point into m_history or m_current: both are changed before the text is used again for the
// symbol, which could leave the view dangling.
bool CMainFrame::ShowText(std::string_view text, bool keptAsUtf8) {
    text = text.substr(0, text.find('\0')); // a text ends at its first zero byte
    if (text.empty()) return false;
    m_history.push_back({std::string(text), keptAsUtf8});
    TVINSERTSTRUCTW insert{};
    insert.hParent = m_hRoot;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    insert.item.iImage = insert.item.iSelectedImage = 2; // a page of text
    std::wstring label = LabelOf(m_history.back());
    insert.item.pszText = label.data();
    // The entry is already in m_history, so its size is this text's number counted from 1. Entries
    // must stay in their order for the number to keep its meaning.
    insert.item.lParam = static_cast<LPARAM>(m_history.size());
    const auto item = reinterpret_cast<HTREEITEM>(
        ::SendMessageW(m_hTree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
    ::SendMessageW(m_hTree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(m_hRoot));
    ::SendMessageW(m_hTree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    SetListRow(m_history.back(), true);
    ShowSymbol(text, keptAsUtf8);
    return true;
}

void CMainFrame::SetListRow(const ShownText& text, bool select) {
    // The commands on the row, the context menu, the input dialog and a click on the row all take
    // their text from m_current, so it has to change together with the row.
    m_current = text;
    ::SendMessageW(m_hList, LVM_DELETEALLITEMS, 0, 0);
    LVITEMW row{};
    row.mask = LVIF_TEXT;
    std::wstring label = LabelOf(text);
    row.pszText = label.data();
    ::SendMessageW(m_hList, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&row));
    if (select) {
        ListView_SetItemState(m_hList, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    ::InvalidateRect(m_hList, nullptr, TRUE);
}

int CMainFrame::ShowSymbol(std::string_view text, bool keptAsUtf8) {
    // The symbol comes first because everything after it reads m_symbolState.
    // UpdateSymbolScrolling has to precede UpdateStatusText, since it settles m_bEnlarged, and the
    // commands come last because copying and exporting depend on there being a symbol.
    const int result = m_symbolState.ShowSymbol(text, app::SymbolCharset(keptAsUtf8));
    // a symbol that holds UTF-8 says so, naming the characters that made it
    text = text.substr(0, text.find('\0'));
    // With no symbol the notice is emptied, so one from the previous text cannot stay behind.
    m_strUtf8Notice = m_symbolState.HasSymbol() ? platform::Utf8SymbolNotice(text, keptAsUtf8) : "";
    // Picture and scroll position belong to the previous symbol; the new one starts at its top
    // left corner.
    m_picture.Forget();
    m_scroll = {};
    UpdateSymbolScrolling();
    if (m_hSymbol) ::InvalidateRect(m_hSymbol, nullptr, TRUE);
    UpdateStatusText();
    UpdateCommandUI();
    return result;
}

void CMainFrame::OnTextMessage(std::string_view text, bool keptAsUtf8) {
    if (text.empty()) return;
    ShowText(text, keptAsUtf8);
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void CMainFrame::DiscardUnshown() {
    // Has to be set before the window is destroyed, because WM_DESTROY calls SaveSettings, which
    // returns at once when it finds this flag.
    m_bSettingsSaved = true; // nothing of this window is stored
    if (m_hWnd) ::DestroyWindow(m_hWnd);
    // WM_DESTROY has posted WM_QUIT to this thread. If it stayed in the queue, the next message
    // loop on the thread would end at once.
    MSG message; // its quit message
    ::PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
}

void CMainFrame::ActivateFromOutside() {
    if (::IsIconic(m_hWnd)) ::ShowWindow(m_hWnd, SW_RESTORE);
    // an open dialog is what the user has to answer first
    HWND front = ::GetLastActivePopup(m_hWnd);
    ::SetForegroundWindow(front ? front : m_hWnd);
}

// --- commands ---

bool CMainFrame::IsCommandEnabled(int command) const {
    // The one set of rules behind the menu items, the toolbar buttons and RunCommand. A new
    // command has to be entered here as well, or it stays grey and RunCommand ignores it.
    switch (command) {
    // Needs a text but not a symbol, unlike copying and exporting: a text too long for a symbol
    // can still be there.
    case ID_FILE_SAVE_AS: return m_symbolState.HasText();
    case ID_EDIT_PASTE: return ::IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE;
    case ID_EDIT_COPY_SYMBOL:
    case ID_FILE_EXPORT_IMAGE: return m_symbolState.HasSymbol();
    case ID_EDIT_INPUT:
    case ID_NEXT_PANE:
    case ID_PREVIOUS_PANE:
    case ID_BATCH:
    case ID_SETTING:
    case ID_WIZARD:
    case ID_HELP:
    case ID_APP_ABOUT:
    case ID_APP_EXIT: return true;
    case ID_OPEN_IN_BROWSER:
    // Both ids have to be in the LIST_COMMANDS table, since the result is used without a test for
    // null. The rule applies to the row's text and not to the symbol.
    case ID_DOWNLOAD_IMAGE: return ListCommandOf(command)->enabled(m_current.bytes);
    default: return false;
    }
}

void CMainFrame::RunCommand(int command) {
    // Tested again at the moment of use, since the greying may be out of date and a command need
    // not come from a menu or button.
    if (!IsCommandEnabled(command)) return;
    switch (command) {
    case ID_NEXT_PANE:
    case ID_PREVIOUS_PANE: FocusNextPane(command == ID_NEXT_PANE); break;
    case ID_FILE_SAVE_AS: app::RunSaveCommand(m_symbolState, m_settings, m_desktop); break;
    case ID_FILE_EXPORT_IMAGE: ExportSymbolImage(m_hWnd, m_symbolState, m_desktop); break;
    case ID_EDIT_PASTE: OnEditPaste(); break;
    case ID_EDIT_INPUT: OnEditInput(); break;
    case ID_EDIT_COPY_SYMBOL: CopySymbolToClipboard(m_hWnd, m_symbolState); break;
    case ID_BATCH: OnToolBatch(); break;
    case ID_SETTING: RunSetupSheet(m_hWnd, m_desktop, m_settings); break;
    case ID_WIZARD:
        // the wizard's pages need a web view, which the Windows build has not
        m_desktop.ShowMessage(WIZARD_NOT_IN_RELEASE_TEXT, platform::MessageIcon::Information);
        break;
    case ID_HELP:
        // the manual's pages beside the program, in the default browser; a
        // failure is not reported
        m_desktop.ShellOpen(ManualIndexPath());
        break;
    case ID_APP_ABOUT: RunVersionDialog(m_hWnd, m_desktop); break;
    // Takes the same way as the window's close box: DefWindowProcW answers WM_CLOSE by destroying
    // the window, and WM_DESTROY stores the settings.
    case ID_APP_EXIT: ::SendMessageW(m_hWnd, WM_CLOSE, 0, 0); break;
    case ID_OPEN_IN_BROWSER:
    case ID_DOWNLOAD_IMAGE:
        RunListCommand(m_hWnd, static_cast<UINT>(command), m_current.bytes, m_current.keptAsUtf8, m_desktop);
        break;
    default: break;
    }
}

std::string ManualIndexPath() {
    return platform::JoinPath(platform::JoinPath(platform::ExecutableDirectory(), MOSAIKON_MANUAL_FOLDER),
                              "index.html");
}

std::optional<platform::KeptText> ClipboardText(HWND owner) {
    // No value both when the clipboard has no text and when it cannot be opened, for instance
    // while another program holds it open.
    if (!::IsClipboardFormatAvailable(CF_UNICODETEXT) || !::OpenClipboard(owner)) return std::nullopt;
    std::optional<platform::KeptText> text;
    // The handle stays the clipboard's property: it is locked and unlocked here but not freed.
    if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* wide = static_cast<const wchar_t*>(::GlobalLock(data))) {
            // copied while the clipboard is open, within its block
            const size_t room = ::GlobalSize(data) / sizeof(wchar_t);
            // The block may be larger than its text and need not end in a zero, so wcsnlen stops
            // at the first zero or at the block's end. A 12-byte block has room for 6 characters;
            // if it holds "abc" and a zero, 3 are taken.
            text = platform::TextFromUtf8(platform::win::Utf8(std::wstring_view(wide, wcsnlen(wide, room))));
            ::GlobalUnlock(data);
        }
    }
    ::CloseClipboard();
    return text;
}

void CMainFrame::OnEditPaste() {
    // the whole text, line breaks included; its origin tells what its bytes are
    if (const std::optional<platform::KeptText> text = ClipboardText(m_hWnd))
        ShowText(text->bytes, text->keptAsUtf8);
}

void CMainFrame::OnEditInput() {
    // the current text, to be mended rather than typed again
    const std::string initial =
        m_current.bytes.empty() ? std::string() : platform::TextToShow(m_current.bytes, m_current.keptAsUtf8);
    const std::optional<std::string> typed = AskForText(m_hWnd, initial);
    // No value means the dialog was cancelled, and the current text and symbol stay as they are.
    if (!typed) return;
    const platform::KeptText text = platform::TextFromUtf8(*typed); // as a paste of that text
    // the same text again makes no new history item
    if (!m_current.bytes.empty() && m_current.bytes == text.bytes && m_current.keptAsUtf8 == text.keptAsUtf8)
        return;
    ShowText(text.bytes, text.keptAsUtf8);
}

void CMainFrame::FocusNextPane(bool forward) {
    const HWND panes[] = {m_hTree, m_hList, m_hSymbol};
    constexpr int count = 3;
    const HWND focus = ::GetFocus();
    int current = -1;
    // The focus may be in a control inside a pane, which counts as that pane. If no pane has it,
    // current stays -1 and the tree is next.
    for (int i = 0; i < count; ++i)
        if (focus && (focus == panes[i] || ::IsChild(panes[i], focus))) current = i;
    // Adding count - 1 steps back without a negative remainder: from the tree (0) backwards is (0
    // + 2) % 3 = 2, the symbol view, and forwards from there (2 + 1) % 3 = 0, the tree again.
    const int next = current < 0 ? 0 : (current + (forward ? 1 : count - 1)) % count;
    ::SetFocus(panes[next]);
}

void CMainFrame::OnToolBatch() {
    // m_current and m_history are left as they were, which is what lets a click bring the symbol
    // back. Clearing the tree's selection does not show anything, because OnNotify follows only
    // selection changes made by keys.
    RunBatchDialog(m_hWnd, m_symbolState, m_desktop, m_settings);
    // The run ends with no symbol on screen; nothing may look selected as if
    // its symbol were shown. A click on the row or the history item shows it again.
    ListView_SetItemState(m_hList, -1, 0, LVIS_SELECTED);
    ::SendMessageW(m_hTree, TVM_SELECTITEM, TVGN_CARET, 0);
    m_strUtf8Notice.clear();
    m_picture.Forget();
    UpdateSymbolScrolling();
    ::InvalidateRect(m_hSymbol, nullptr, TRUE);
    UpdateStatusText();
    UpdateCommandUI();
}

void CMainFrame::OnListContextMenu(LPARAM at) {
    if (m_current.bytes.empty()) return;
    POINT screen{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
    RECT row{};
    ListView_GetItemRect(m_hList, 0, &row, LVIR_BOUNDS);
    // Windows sends -1 for both coordinates when the menu was asked for by keyboard. The menu then
    // opens at the middle of the row: a row from 0 to 300 and 20 to 40 gives the point (150, 30).
    if (at == -1) {
        // the menu key or Shift+F10: at the row
        screen = {row.left + (row.right - row.left) / 2, row.top + (row.bottom - row.top) / 2};
        ::ClientToScreen(m_hList, &screen);
    } else {
        // the right button: only on the row
        LVHITTESTINFO hit{};
        hit.pt = screen;
        ::ScreenToClient(m_hList, &hit.pt);
        // The hit test returns the row's index, which is 0 for the one row there is and -1 beside
        // it.
        if (::SendMessageW(m_hList, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)) != 0) return;
    }
    ShowListContextMenu(m_hWnd, screen, m_current.bytes, m_current.keptAsUtf8, m_desktop);
}

void CMainFrame::OnDrop(const platform::DroppedText& dropped) {
    if (!dropped.text) {
        // Stands in the message pane until the next UpdateStatusText, which works out the text
        // anew. The current text and its symbol are kept.
        m_strStatusText = dropped.refusal;
        ::SendMessageW(m_hStatus, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(Wide(dropped.refusal).c_str()));
        return;
    }
    ShowText(dropped.text->bytes, dropped.text->keptAsUtf8);
}

void CMainFrame::UpdateCommandUI() {
    if (!m_hWnd) return;
    HMENU menu = ::GetMenu(m_hWnd);
    // The table can be gone through whole: for a command that the menu or the toolbar does not
    // contain, the two calls find no item and change nothing.
    for (const CommandText& c : COMMAND_TEXTS) {
        const bool enabled = IsCommandEnabled(c.id);
        if (menu)
            ::EnableMenuItem(menu, static_cast<UINT>(c.id),
                             MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
        if (m_hToolbar)
            ::SendMessageW(m_hToolbar, TB_ENABLEBUTTON, static_cast<WPARAM>(c.id), MAKELONG(enabled, 0));
    }
    if (menu)
        for (const ListCommandItem& item : LIST_COMMANDS)
            ::EnableMenuItem(menu, static_cast<UINT>(item.command),
                             MF_BYCOMMAND | (IsCommandEnabled(item.command) ? MF_ENABLED : MF_GRAYED));
}

// --- symbol view ---

LRESULT CALLBACK CMainFrame::SymbolProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Stores the frame's address, which CreateChildren passed as creation parameter. m_hWnd is
    // left alone here, as it is the frame's handle and not this view's.
    if (message == WM_NCCREATE)
        ::SetWindowLongPtrW(
            window, GWLP_USERDATA,
            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    CMainFrame* frame = FromWindow(window);
    if (!frame) return ::DefWindowProcW(window, message, wParam, lParam);
    return frame->OnSymbolMessage(window, message, wParam, lParam);
}

LRESULT CMainFrame::OnSymbolMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: PaintSymbol(window); return 0;
    case WM_SIZE:
        // WM_SIZE can arrive while CreateWindowExW is still creating the view, before
        // CreateChildren has its handle. UpdateSymbolScrolling works on m_hSymbol and would return
        // without doing anything.
        m_hSymbol = window;
        UpdateSymbolScrolling();
        return 0;
    case WM_HSCROLL: ScrollSymbol(SB_HORZ, wParam); return 0;
    case WM_VSCROLL: ScrollSymbol(SB_VERT, wParam); return 0;
    case WM_LBUTTONDOWN: ::SetFocus(window); return 0;
    // In a message loop that uses IsDialogMessage the arrow keys would otherwise move the focus
    // instead of reaching WM_KEYDOWN.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_KEYDOWN: {
        // the keys scroll an enlarged symbol
        const int bar = (wParam == VK_LEFT || wParam == VK_RIGHT || wParam == VK_HOME) ? SB_HORZ : SB_VERT;
        // Stands for a key that does not scroll. The codes for up and left, and for down and
        // right, have the same values in Win32, so one set serves both bars; Home acts on the
        // horizontal bar and End on the vertical one.
        WPARAM action = SB_ENDSCROLL;
        switch (wParam) {
        case VK_UP:
        case VK_LEFT: action = SB_LINEUP; break;
        case VK_DOWN:
        case VK_RIGHT: action = SB_LINEDOWN; break;
        case VK_PRIOR: action = SB_PAGEUP; break;
        case VK_NEXT: action = SB_PAGEDOWN; break;
        case VK_HOME: action = SB_TOP; break;
        case VK_END: action = SB_BOTTOM; break;
        default: break;
        }
        if (m_bEnlarged && action != SB_ENDSCROLL) ScrollSymbol(bar, action);
        return 0;
    }
    case WM_MOUSEWHEEL:
        // Only the sign of the movement counts: each message scrolls by one line, upwards when the
        // wheel is turned away from the user.
        if (m_bEnlarged) ScrollSymbol(SB_VERT, GET_WHEEL_DELTA_WPARAM(wParam) > 0 ? SB_LINEUP : SB_LINEDOWN);
        return 0;
    default: break;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

void CMainFrame::UpdateSymbolScrolling() {
    if (!m_hSymbol) return;
    const SymbolViewLayout layout = LayoutSymbolIn(m_hSymbol, m_symbolState);
    // Resizing the view can turn enlargement on or off without a new symbol, and the status text
    // names it. The text is renewed only when the state changes, as this runs at every WM_SIZE.
    if (layout.enlarged != m_bEnlarged) {
        m_bEnlarged = layout.enlarged;
        UpdateStatusText();
    }
    UpdateSymbolScrollBars(m_hSymbol, layout, m_scroll);
}

// The low word of wParam is an SB_ code, whether it comes from a scroll bar's message or from the
// key and wheel cases above.
void CMainFrame::ScrollSymbol(int bar, WPARAM wParam) { ScrollSymbolView(m_hSymbol, bar, wParam, m_scroll); }

void CMainFrame::PaintSymbol(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(window, &paint);
    RECT client;
    ::GetClientRect(window, &client);
    // Two cases come here: no text yet, which shows the hint, and a text for which there is no
    // symbol, which shows the message about its length.
    if (!m_symbolState.HasSymbol() || m_symbolState.SymbolImage().Empty()) {
        // light text on the window background, never mistaken for a symbol
        const char* notice = m_symbolState.HasText() ? TEXT_TOO_LONG_MESSAGE : EMPTY_VIEW_HINT;
        const std::wstring text = Wide(notice);
        // The old font is selected back before EndPaint, because a font must not be deleted while
        // it is selected in a device context, and WM_DPICHANGED replaces m_hFont.
        HGDIOBJ oldFont = ::SelectObject(dc, m_hFont);
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, ::GetSysColor(COLOR_GRAYTEXT));
        RECT area = {client.left + 8, client.top + 8, client.right - 8, client.bottom - 8};
        // DT_CALCRECT draws nothing and overwrites the rectangle with the text's size, hence the
        // copy. DT_VCENTER would not do, as it works for a single line only.
        RECT measured = area;
        ::DrawTextW(dc, text.c_str(), -1, &measured, DT_CENTER | DT_WORDBREAK | DT_CALCRECT);
        // Half of the height left over: a text 40 high in an area of 200 starts 80 further down. A
        // text taller than the area starts at its top, so the beginning stays readable.
        const int offset =
            std::max<int>(((area.bottom - area.top) - (measured.bottom - measured.top)) / 2, 0);
        area.top += offset;
        ::DrawTextW(dc, text.c_str(), -1, &area, DT_CENTER | DT_WORDBREAK);
        ::SelectObject(dc, oldFont);
        ::EndPaint(window, &paint);
        return;
    }
    // Scrolling moves the picture the opposite way: with m_scroll.y at 120 its top edge lies at
    // -120, above the view.
    const SymbolViewLayout layout = LayoutSymbolIn(window, m_symbolState);
    // top-left, not centred; an enlarged one scrolled
    m_picture.Draw(dc, m_symbolState, layout.side, -m_scroll.x, -m_scroll.y);
    ::EndPaint(window, &paint);
}

// --- header strip ---

LRESULT CALLBACK CMainFrame::HeaderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = ::BeginPaint(window, &paint);
        RECT client;
        ::GetClientRect(window, &client);
        HBRUSH brush = ::CreateSolidBrush(HEADER_COLOUR);
        ::FillRect(dc, &client, brush);
        ::DeleteObject(brush);
        ::EndPaint(window, &paint);
        return 0;
    }
    // Reports the background as erased, since WM_PAINT covers the whole strip; erasing first would
    // make it flicker.
    if (message == WM_ERASEBKGND) return 1;
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// --- settings ---

void CMainFrame::SaveSettings() {
    // The layout is written at most once for a window, and not at all once DiscardUnshown has set
    // the flag.
    if (m_bSettingsSaved) return;
    m_bSettingsSaved = true;
    // the rectangle the window has, or would have, when neither minimised nor maximised
    RECT r;
    ::GetWindowRect(m_hWnd, &r);
    // For a minimised or maximised window GetWindowRect gives the parked or the full-screen
    // position, which would be a useless place to open the next window at.
    if (::IsIconic(m_hWnd) || ::IsZoomed(m_hWnd)) {
        WINDOWPLACEMENT placement{};
        placement.length = sizeof placement;
        ::GetWindowPlacement(m_hWnd, &placement);
        r = placement.rcNormalPosition;
        // that one is in work-area coordinates
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        // Work-area coordinates leave out a taskbar at the top or left. With one 40 high at the
        // top, a stored top of 100 means 140 on the screen; without this shift the window would
        // creep upwards at each start. A taskbar at the bottom or right gives a shift of 0.
        if (::GetMonitorInfoW(::MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), &monitor))
            ::OffsetRect(&r, monitor.rcWork.left - monitor.rcMonitor.left,
                         monitor.rcWork.top - monitor.rcMonitor.top);
    }
    // The four values are edges and not a width and height, the form from which Create works out
    // the size at the next start.
    settings::WriteWindowLayout(m_settings, {r.left, r.top, r.right, r.bottom},
                                {m_nTreeWidth, m_nListHeight});
}

} // namespace mosaikon::win
