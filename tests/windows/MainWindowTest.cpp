// The Win32 main window, made hidden and driven through its commands as the
// menu would: the menu and accelerators from the shared tables, the history
// and the list, the save command's file against the shared BMP writer, paste
// and copy through the real clipboard, and the settings written on close.
// Before windows.h, whose macros would rename their members.
#include "platform/ScriptedDesktopServices.h"
#include "platform/Settings.h"

#include "app/FrameLayout.h"
#include "app/MosaikonTexts.h"
#include "app/SymbolState.h"
#include "image/MonoBitmap.h"
#include "mainapp/win/DialogTemplate.h"
#include "mainapp/win/DropTarget.h"
#include "mainapp/win/MainWindow.h"
#include "mainapp/win/SymbolExport.h"
#include "mainapp/win/TextInputDialog.h"
#include "platform/Files.h"
#include "platform/TextCodec.h"
#include "platform/win/InstanceServer.h"
#include "platform/win/WideText.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <ole2.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <string>

// The settings file's own names, not the system's profile macros.
#undef GetProfileInt
#undef WriteProfileString

namespace {

using namespace mosaikon;
using mosaikon::win::CMainFrame;
using platform::win::Utf8;
using platform::win::Wide;

// Copies at most 255 characters and the terminator. A position the menu does not have leaves the
// zeroed buffer alone, so the result is an empty string. The text comes back whole, with its &
// mnemonic and the tab before the shortcut, and so the expected strings below carry both.
std::string MenuText(HMENU menu, UINT position) {
    wchar_t text[256] = {};
    ::GetMenuStringW(menu, position, text, 256, MF_BYPOSITION);
    return Utf8(text);
}

// gtest calls SetUp once, before the first test. The OLE clipboard used by the drop tests needs
// OleInitialize on this thread, and the frame's tree and list are common controls whose window
// classes must be registered before one is created.
class Environment : public ::testing::Environment {
public:
    void SetUp() override {
        ::OleInitialize(nullptr);
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
        ::InitCommonControlsEx(&controls);
    }
};
// Initialising this variable registers the environment before the tests run. The variable itself
// is not read again, and gtest takes ownership of the object, so nothing here may delete it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new Environment);

// The bar is built without a window to own it, so the test destroys it at the end. DestroyMenu
// takes the submenus with it, and the handles from GetSubMenu need no call of their own.
TEST(WinMenu, BuiltFromTheSharedTextsWithExitLastAndNoPrinting) {
    HMENU bar = win::BuildMainMenu();
    ASSERT_EQ(::GetMenuItemCount(bar), 4);
    const char* titles[] = {MENU_FILE, MENU_EDIT, MENU_TOOLS, MENU_HELP};
    for (UINT i = 0; i < 4; ++i) EXPECT_EQ(MenuText(bar, i), titles[i]);
    HMENU file = ::GetSubMenu(bar, 0);
    ASSERT_EQ(::GetMenuItemCount(file), 4); // save, export, separator, exit
    EXPECT_EQ(MenuText(file, 0), "名前を付けて保存(&A)...\tCtrl+S");
    EXPECT_EQ(::GetMenuItemID(file, 0), static_cast<UINT>(ID_FILE_SAVE_AS));
    EXPECT_EQ(::GetMenuItemID(file, 3), static_cast<UINT>(ID_APP_EXIT));
    EXPECT_EQ(MenuText(file, 3), "終了(&X)");
    // Looked up by command, an item that does not exist gives -1, so this proves that printing is
    // absent and not merely disabled.
    EXPECT_EQ(::GetMenuState(file, ID_FILE_PRINT, MF_BYCOMMAND), static_cast<UINT>(-1));
    HMENU tools = ::GetSubMenu(bar, 2);
    EXPECT_EQ(MenuText(tools, 0), "ウィザード(&W)...\tCtrl+W");
    EXPECT_EQ(MenuText(tools, 1), "QRｺｰﾄﾞ一括生成(&G)");
    EXPECT_EQ(::GetMenuItemID(tools, 3), static_cast<UINT>(ID_SETTING));
    HMENU help = ::GetSubMenu(bar, 3);
    EXPECT_EQ(MenuText(help, 0), "ヘルプ(&H)");
    EXPECT_EQ(MenuText(help, 1), "バージョン情報(&A)...");
    ::DestroyMenu(bar);
}

// Looks each shortcut up in the table and checks every entry that matches, so a key listed twice
// with two commands fails as well as a missing one.
TEST(WinMenu, AcceleratorsOfTheShortcuts) {
    struct Case {
        WORD key;
        int command;
    };
    const Case cases[] = {{'S', ID_FILE_SAVE_AS},
                          {'V', ID_EDIT_PASTE},
                          {'W', ID_WIZARD},
                          {'I', ID_EDIT_INPUT},
                          {'C', ID_EDIT_COPY_SYMBOL}};
    const std::vector<ACCEL> table = win::AcceleratorTable();
    for (const Case& c : cases) {
        bool found = false;
        for (const ACCEL& a : table)
            if (a.key == c.key && a.fVirt == (FVIRTKEY | FCONTROL)) {
                EXPECT_EQ(a.cmd, c.command) << char(c.key);
                found = true;
            }
        EXPECT_TRUE(found) << char(c.key);
    }
    for (const ACCEL& a : table) EXPECT_NE(a.cmd, ID_FILE_PRINT);
}

TEST(WinFont, TheDialogsAndThePanesNameTheSharedDialogFont) {
    // DS_SETFONT is what makes the size, weight, style and face part of the template. Without it
    // no font fields follow the caption, and the reads further down would meet other data.
    const win::DialogTemplate dialog(DS_SETFONT | WS_POPUP, 100, 50, "題");
    // DLGTEMPLATEEX: 13 words of header, no menu, no class, the caption, then the font
    const auto* words = reinterpret_cast<const WORD*>(dialog.Get()) + 13;
    EXPECT_EQ(words[0], 0);
    EXPECT_EQ(words[1], 0);
    // An absent menu and an absent class take one zero word each, so two words lead to the
    // caption.
    words += 2;
    EXPECT_EQ(Utf8(reinterpret_cast<const wchar_t*>(words)), "題");
    // The caption is one UTF-16 unit and its terminator, two words. A longer caption in this test
    // would need a larger step.
    words += 2;
    EXPECT_EQ(words[0], DIALOG_FONT_POINTS);
    // The face name follows three words: the size, the weight, and one word shared by the italic
    // and character set bytes.
    EXPECT_EQ(Utf8(reinterpret_cast<const wchar_t*>(words + 3)), DIALOG_FONT_FAMILIES[0]);

    TempFolder folder;
    platform::ProfileSettings settings{folder / "Mosaikon.ini"};
    platform::ScriptedDesktopServices desktop;
    CMainFrame frame(desktop, settings);
    ASSERT_TRUE(frame.Create({150, 150, 510, 450}));
    for (HWND pane : {frame.TreeWindow(), frame.ListWindow()}) {
        LOGFONTW font{};
        // WM_GETFONT gives null for a control that still uses the system font. GetObjectW then
        // returns 0 and the assertion fails, so a pane whose font was not set is caught here.
        ASSERT_TRUE(::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(pane, WM_GETFONT, 0, 0)), sizeof font,
                                 &font));
        EXPECT_EQ(Utf8(font.lfFaceName), DIALOG_FONT_FAMILIES[0]);
    }
}

TEST(WinInput, LineBreaksBetweenTheFieldAndTheText) {
    struct Case {
        std::string text, field;
    };
    // The fourth case guards against doubling: a break that is already CR LF must not become CR CR
    // LF on its way into the field.
    const Case cases[] = {
        {"a", "a"}, {"a\nb", "a\r\nb"}, {"\n\n", "\r\n\r\n"}, {"a\r\nb", "a\r\nb"}, {"", ""}};
    for (const Case& c : cases) EXPECT_EQ(win::FieldLineBreaks(c.text), c.field) << c.text;
    for (const Case& c : cases) {
        // Only texts without a CR survive the round trip. Both "a\nb" and "a\r\nb" give the field
        // "a\r\nb", and the way back gives "a\nb" for either.
        if (c.text.find('\r') == std::string::npos) {
            EXPECT_EQ(win::TextLineBreaks(c.field), c.text) << c.text;
        }
    }
    EXPECT_EQ(win::TextLineBreaks("a\rb"), "a\rb"); // a lone CR stays
}

// What the input dialog's preview draws for a text, read while the dialog
// runs: at the start and scrolled to the end of both bars.
struct PreviewShot {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels; // width x height, top row first
    // Reads the lowest byte, blue in a 32-bit DIB, which is enough for black, white and grey. The
    // background value 128 counts as light, so a black module left undrawn shows up as a
    // difference. The caller keeps x and y within the shot; nothing is checked here.
    bool Dark(int x, int y) const { return (pixels[static_cast<size_t>(y) * width + x] & 0xFF) < 128; }
};
// RunPreview sets the text and the timer callback fills in the rest. If found is still false, the
// dialog was not seen and the other fields hold only their defaults; horizontalRange also stays 0
// when the preview has no scroll bars.
struct PreviewRun {
    std::string text;
    bool found = false;
    bool scrollBars = false;
    int horizontalRange = 0;
    PreviewShot start, end;
};
// A timer callback gets no pointer from its caller, so it reaches the run through this global. It
// is set only while RunPreview waits on its dialog and is null otherwise.
PreviewRun* g_previewRun = nullptr;

// Asks the preview to paint itself into a bitmap in memory rather than reading the screen, so
// other windows lying over the dialog do not change the result.
PreviewShot ShootPreview(HWND preview) {
    PreviewShot shot;
    RECT client;
    ::GetClientRect(preview, &client);
    shot.width = client.right;
    shot.height = client.bottom;
    BITMAPINFO info{};
    // The negative height puts the top row first, as PreviewShot expects. At 32 bits a pixel the
    // rows have no padding, so the whole bitmap can be copied in one piece.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), shot.width, -shot.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ::ReleaseDC(nullptr, screen);
    // The earlier bitmap is kept so that it can be selected back: GDI does not delete a bitmap
    // that is still selected into a device context.
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    RECT all{0, 0, shot.width, shot.height};
    HBRUSH grey = ::CreateSolidBrush(RGB(128, 128, 128)); // neither module colour: what is not drawn
    ::FillRect(dc, &all, grey);
    ::DeleteObject(grey);
    ::SendMessageW(preview, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    ::GdiFlush();
    // GDI may batch its drawing. Only after the GdiFlush above can the bitmap's memory be read
    // directly.
    const auto* pixels = static_cast<const uint32_t*>(bits);
    // The memory belongs to the DIB section and goes with DeleteObject, so the pixels are copied
    // out first.
    shot.pixels.assign(pixels, pixels + static_cast<size_t>(shot.width) * shot.height);
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    return shot;
}

// Runs inside the dialog's own modal message loop, the only place where the test can act while
// AskForText has not returned. It tries again at each tick until the dialog is up, then stops the
// timer so that the work below is done once.
void CALLBACK DrivePreview(HWND, UINT, UINT_PTR timer, DWORD) {
    // #32770 is the window class the system gives to dialogs. The title picks out the input dialog
    // among them.
    HWND dialog = ::FindWindowW(L"#32770", Wide(TEXT_INPUT_TITLE).c_str());
    if (!dialog) return; // not up yet
    ::KillTimer(nullptr, timer);
    PreviewRun& run = *g_previewRun;
    run.found = true;
    HWND preview = ::GetDlgItem(dialog, win::IDC_INPUT_PREVIEW);
    run.scrollBars = (::GetWindowLongPtrW(preview, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL)) != 0;
    // A scroll bar's nMax is the last position and belongs to the range, so the length is one
    // more: a range of 0 to 499 is 500 pixels.
    SCROLLINFO info{sizeof info, SIF_RANGE, 0, 0, 0, 0, 0};
    if (run.scrollBars && ::GetScrollInfo(preview, SB_HORZ, &info)) run.horizontalRange = info.nMax + 1;
    run.start = ShootPreview(preview);
    ::SendMessageW(preview, WM_HSCROLL, SB_BOTTOM, 0);
    ::SendMessageW(preview, WM_VSCROLL, SB_BOTTOM, 0);
    // Taken after both bars were sent to their ends. The messages are sent, not posted, so the
    // preview has handled them before this shot. The cancel that follows is posted, which lets
    // this callback return before the dialog closes.
    run.end = ShootPreview(preview);
    ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
}

// Shows the real dialog with the text and returns what DrivePreview recorded. The call blocks
// until the posted cancel ends the dialog, so the run can live on the stack while the global
// points to it.
PreviewRun RunPreview(const std::string& text) {
    PreviewRun run;
    run.text = text;
    // a main window closed earlier left its quit message, which would end the dialog at once
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {}
    g_previewRun = &run;
    // Without a window the system chooses the timer's number and ignores the one passed in, so the
    // returned value is the one to keep for KillTimer.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, DrivePreview);
    // the field starts with the text, and the preview with its symbol
    EXPECT_FALSE(win::AskForText(nullptr, text).has_value()); // cancelled
    // When the dialog was found, the callback has already stopped the timer. Otherwise it must
    // stop here: a later tick that did find a dialog would use the global after it is null again.
    if (!run.found) ::KillTimer(nullptr, timer);
    g_previewRun = nullptr;
    return run;
}

// Every module of the symbol whose pixels lie in the shot, drawn side pixels
// square from -offset, has the symbol's colour at its centre; returns how many.
int CheckModules(const PreviewShot& shot, const image::MonoImage& symbol, int side, POINT offset) {
    // The side counts the quiet zone too, so the light border is compared along with the symbol.
    const int n = symbol.Side();
    int seen = 0;
    for (int my = 0; my < n; ++my)
        for (int mx = 0; mx < n; ++mx) {
            // Module mx covers mx * side / n to (mx + 1) * side / n, and this is the middle of
            // that span. With n = 29 and side = 290, module 0 is read at pixel 5 and module 28 at
            // 57 * 290 / 58 = 285. Multiplying before dividing keeps it right when side is no
            // multiple of n. The offset then moves from the symbol's pixels to those of the shot.
            const int x = (2 * mx + 1) * side / (2 * n) - offset.x;
            const int y = (2 * my + 1) * side / (2 * n) - offset.y;
            // Of a scrolled symbol only a part is in view; modules whose centre lies outside are
            // neither compared nor counted.
            if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) continue;
            EXPECT_EQ(shot.Dark(x, y), symbol.IsBlack(mx, my)) << mx << "," << my;
            // Stops at the first difference, so a misplaced drawing gives one failure and not one
            // for each module. The -1 also fails the callers, which expect n * n or more than 0.
            if (shot.Dark(x, y) != symbol.IsBlack(mx, my)) return -1;
            ++seen;
        }
    return seen;
}

TEST(WinInput, ThePreviewShowsTheWholeSymbolFittedOrScrolledAtTheReadableSize) {
    app::CSymbolState hello;
    hello.ShowSymbol("HELLO");
    const PreviewRun fitted = RunPreview("HELLO");
    ASSERT_TRUE(fitted.found);
    EXPECT_FALSE(fitted.scrollBars);
    const int n = hello.SymbolImage().Side();
    // The symbol is square, so the shorter side of the preview limits it. It is drawn from the top
    // left corner, hence the offset {0, 0} in both checks.
    const int side = std::min(fitted.start.width, fitted.start.height);
    // The fitted case only applies while each module gets at least VIEW_PIXELS_PER_MODULE pixels.
    // This shows that the dialog has room for that, before anything is compared.
    ASSERT_GE(side, VIEW_PIXELS_PER_MODULE * n);
    // every module, the quiet zone's and the finder patterns' at three corners
    EXPECT_EQ(CheckModules(fitted.start, hello.SymbolImage(), side, {0, 0}), n * n);
    // With no scroll bars, the two scroll messages must leave the symbol where it was.
    EXPECT_EQ(CheckModules(fitted.end, hello.SymbolImage(), side, {0, 0}), n * n);

    // too large to fit at the readable size: drawn at it, and scrolled to the end
    const std::string text(1000, 'A');
    app::CSymbolState large;
    large.ShowSymbol(text);
    const image::MonoImage& symbol = large.SymbolImage();
    const int enlarged = VIEW_PIXELS_PER_MODULE * symbol.Side();
    const PreviewRun scrolled = RunPreview(text);
    ASSERT_TRUE(scrolled.found);
    // Checks the premise of this half: at the readable size the symbol really is larger than the
    // view.
    ASSERT_GT(enlarged, std::min(scrolled.start.width, scrolled.start.height));
    EXPECT_TRUE(scrolled.scrollBars);
    EXPECT_EQ(scrolled.horizontalRange, enlarged);
    // Only part of the symbol is in view, and how much depends on the dialog's size, so the count
    // need only be above 0. A wrong module would have given -1.
    EXPECT_GT(CheckModules(scrolled.start, symbol, enlarged, {0, 0}), 0);
    // the last pixels of the symbol are the last of the view
    const POINT end{enlarged - scrolled.end.width, enlarged - scrolled.end.height};
    EXPECT_GT(CheckModules(scrolled.end, symbol, enlarged, end), 0);
    EXPECT_EQ(scrolled.end.Dark(scrolled.end.width - 1, scrolled.end.height - 1),
              symbol.IsBlack(symbol.Side() - 1, symbol.Side() - 1));
}

// The members depend on their order: the file's path needs the folder, and the variable and the
// settings need the path. They are destroyed in reverse, so the folder outlasts all that uses it.
// Frames made in a test go before any of them.
class WinFrame : public ::testing::Test {
protected:
    TempFolder folder;
    std::string ini = folder / "Mosaikon.ini";
    // The program started as a process of its own inherits this variable, so that it too is
    // pointed at the test's file.
    ScopedEnv iniVariable{"MOSAIKON_INI", ini.c_str()};
    platform::ProfileSettings settings{ini};
    platform::ScriptedDesktopServices desktop;

    // The default -1 stands for a key that is not in the file, which lets a test prove that
    // nothing was written.
    int Setting(const char* key) const { return settings.GetProfileInt("Setting", key, -1); }
};

// The history grows with each text shown, even a repeated one, while the list holds only the
// current text. An empty text is refused and leaves no item behind.
TEST_F(WinFrame, TextsBecomeHistoryItemsAndTheListsRow) {
    CMainFrame frame(desktop, settings);
    ASSERT_TRUE(frame.Create({150, 150, 510, 450}));
    EXPECT_FALSE(frame.IsCommandEnabled(ID_FILE_SAVE_AS));
    EXPECT_FALSE(frame.ShowText(""));
    EXPECT_TRUE(frame.ShowText("HELLO"));
    EXPECT_TRUE(frame.ShowText("HELLO"));
    const std::string kanji = platform::Utf8ToCp932("漢字");
    EXPECT_TRUE(frame.ShowText(kanji));
    // the root and three items, the same text twice
    EXPECT_EQ(::SendMessageW(frame.TreeWindow(), TVM_GETCOUNT, 0, 0), 4);
    EXPECT_EQ(frame.History().size(), 3u);
    EXPECT_EQ(::SendMessageW(frame.ListWindow(), LVM_GETITEMCOUNT, 0, 0), 1);
    wchar_t row[64] = {};
    LVITEMW item{};
    item.pszText = row;
    item.cchTextMax = 64;
    ::SendMessageW(frame.ListWindow(), LVM_GETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(Utf8(row), "漢字");
    // The frame keeps the bytes as they were given, here CP932. Only the controls' text, read
    // above, is converted for display.
    EXPECT_EQ(frame.CurrentText().bytes, kanji);
    EXPECT_TRUE(frame.SymbolState().HasSymbol());
    EXPECT_TRUE(frame.IsCommandEnabled(ID_FILE_SAVE_AS));
    // a text CP932 cannot hold keeps its UTF-8 bytes and its flag
    EXPECT_TRUE(frame.ShowText("😀", true));
    EXPECT_TRUE(frame.History().back().keptAsUtf8);
    EXPECT_NE(frame.StatusText().find("😀"), std::string::npos) << frame.StatusText();
}

TEST_F(WinFrame, SaveWritesTheSharedWritersBytesAtTheSetting) {
    // Written before the window is made, and the same 123 goes to the shared writer below, so the
    // comparison of the bytes covers the size as well as the picture.
    ASSERT_TRUE(settings.WriteProfileInt("Setting", "BmpSize", 123));
    CMainFrame frame(desktop, settings);
    ASSERT_TRUE(frame.Create({150, 150, 510, 450}));
    frame.ShowText("https://example.com/");
    const std::string path = folder / "qr.bmp";
    // The answer must be queued before the command runs, since the command asks for the file name
    // during RunCommand. UnscriptedRequests at the end shows that it asked for nothing the test
    // had not prepared.
    desktop.QueueSaveFileName(path);
    frame.RunCommand(ID_FILE_SAVE_AS);
    const std::vector<uint8_t> expected = image::BuildMonochromeBmp(frame.SymbolState().SymbolImage(), 123);
    EXPECT_EQ(ReadFile(path), std::string(expected.begin(), expected.end()));
    EXPECT_TRUE(desktop.Messages().empty());
    EXPECT_EQ(desktop.UnscriptedRequests(), 0);
}

TEST_F(WinFrame, PasteTakesTheClipboardsTextWhole) {
    CMainFrame frame(desktop, settings);
    ASSERT_TRUE(frame.Create({150, 150, 510, 450}));
    const std::wstring text = Wide("テスト\r\n二行目");
    ASSERT_TRUE(::OpenClipboard(frame.Hwnd()));
    ::EmptyClipboard();
    // The clipboard takes only movable memory, and CF_UNICODETEXT ends at a zero, hence the one
    // extra character. Once SetClipboardData has succeeded the system owns the block, so it is not
    // freed here.
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    std::memcpy(::GlobalLock(memory), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    ::GlobalUnlock(memory);
    ::SetClipboardData(CF_UNICODETEXT, memory);
    ::CloseClipboard();
    EXPECT_TRUE(frame.IsCommandEnabled(ID_EDIT_PASTE));
    frame.RunCommand(ID_EDIT_PASTE);
    EXPECT_EQ(frame.CurrentText().bytes, platform::Utf8ToCp932("テスト\r\n二行目"));
    EXPECT_FALSE(frame.CurrentText().keptAsUtf8);
    // emptied by another program: the command is disabled at the next look
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    ::CloseClipboard();
    // Nothing told the frame of the change: the answer comes from looking at the clipboard again,
    // not from what held before the paste.
    EXPECT_FALSE(frame.IsCommandEnabled(ID_EDIT_PASTE));
}

TEST_F(WinFrame, CopyPutsTheBitmapAndThePngOnTheClipboard) {
    CMainFrame frame(desktop, settings);
    ASSERT_TRUE(frame.Create({150, 150, 510, 450}));
    EXPECT_FALSE(frame.IsCommandEnabled(ID_EDIT_COPY_SYMBOL));
    frame.ShowText("HELLO");
    frame.RunCommand(ID_EDIT_COPY_SYMBOL);
    ASSERT_TRUE(::OpenClipboard(nullptr));
    // The handle still belongs to the clipboard. It may be locked and read until CloseClipboard,
    // but not freed.
    HANDLE dib = ::GetClipboardData(CF_DIB);
    ASSERT_NE(dib, nullptr);
    const auto* header = static_cast<const BITMAPINFOHEADER*>(::GlobalLock(dib));
    // HELLO fits version 1, which has 21 modules a side; with a quiet zone of 4 on both sides that
    // makes 29.
    EXPECT_EQ(header->biWidth, 29 * win::CLIPBOARD_MODULE_SIZE);
    EXPECT_EQ(header->biBitCount, 1);
    ::GlobalUnlock(dib);
    // Registering a name a second time gives the same number, so this finds the format under which
    // the frame stored the PNG.
    HANDLE png = ::GetClipboardData(::RegisterClipboardFormatW(win::CLIPBOARD_PNG_FORMAT));
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(std::memcmp(::GlobalLock(png), "\x89PNG", 4), 0);
    ::GlobalUnlock(png);
    ::CloseClipboard();
}

// A drop's data as the clipboard's data object carries it: dropped text, one
// file, or two files.
platform::DroppedText DropOf(UINT format, const void* data, size_t size) {
    // The data goes over the real clipboard so that the system supplies the IDataObject, and
    // TextOfDataObject is tried with an object not made for the test. What the clipboard held
    // before is lost.
    EXPECT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(::GlobalLock(memory), data, size);
    ::GlobalUnlock(memory);
    ::SetClipboardData(format, memory);
    ::CloseClipboard();
    IDataObject* object = nullptr;
    // The returned object carries a reference that is released below, after the text has been read
    // from it.
    EXPECT_EQ(::OleGetClipboard(&object), S_OK);
    if (!object) return {};
    const platform::DroppedText dropped = win::TextOfDataObject(object);
    object->Release();
    return dropped;
}

platform::DroppedText DropOfFiles(const std::vector<std::string>& paths) {
    std::wstring names;
    for (const std::string& path : paths) names += Wide(path) + L'\0';
    // Each name ends with a zero and one more zero ends the list: two names make
    // "first\0second\0\0". Without the last one a reader would run on past the block.
    names += L'\0';
    std::vector<char> block(sizeof(DROPFILES) + names.size() * sizeof(wchar_t));
    DROPFILES header{};
    // pFiles is the distance from the start of the block to the names, which follow the header
    // directly. fWide says that they are UTF-16.
    header.pFiles = sizeof(DROPFILES);
    header.fWide = TRUE;
    std::memcpy(block.data(), &header, sizeof header);
    std::memcpy(block.data() + sizeof header, names.data(), names.size() * sizeof(wchar_t));
    return DropOf(CF_HDROP, block.data(), block.size());
}

TEST_F(WinFrame, DropsGiveTheTextOrTheOneFilesText) {
    const std::wstring text = Wide("ドロップ😀");
    const platform::DroppedText dropped =
        DropOf(CF_UNICODETEXT, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    ASSERT_TRUE(dropped.text);
    EXPECT_EQ(dropped.text->bytes, "ドロップ😀"); // kept as UTF-8: CP932 has no emoji
    EXPECT_TRUE(dropped.text->keptAsUtf8);

    const std::string file = folder / "一行.txt";
    // (the test helper's narrow stream would take the name in the ANSI code page)
    ASSERT_TRUE(platform::WriteFileAtomically(file, platform::Utf8ToCp932("ファイルの中身")));
    const platform::DroppedText one = DropOfFiles({file});
    ASSERT_TRUE(one.text) << one.refusal;
    EXPECT_EQ(one.text->bytes, platform::Utf8ToCp932("ファイルの中身"));

    // The same path twice is still two files: the refusal goes by their number, not by whether
    // they differ.
    const platform::DroppedText two = DropOfFiles({file, file});
    EXPECT_FALSE(two.text);
    EXPECT_EQ(two.refusal, platform::ONE_FILE_ONLY_TEXT);
}

TEST_F(WinFrame, CloseWritesPlacementAndPaneSizes) {
    {
        CMainFrame frame(desktop, settings);
        // The four numbers are left, top, width and height, not a right and a bottom edge, as the
        // settings read back below show.
        ASSERT_TRUE(frame.Create({200, 120, 700, 520}));
        // The file is new and holds no sizes yet, so both panes start at their default of 100. The
        // values set next differ from it and from each other, so swapped keys would be noticed.
        EXPECT_EQ(frame.TreeWidth(), 100);
        EXPECT_EQ(frame.ListHeight(), 100);
        frame.SetPaneSizes(130, 90);
        frame.RunCommand(ID_APP_EXIT);
        // The window is gone by the time RunCommand returns, so the settings can be read at once
        // without running a message loop.
        EXPECT_EQ(frame.Hwnd(), nullptr);
    }
    EXPECT_EQ(Setting("WinPosX"), 200);
    EXPECT_EQ(Setting("WinPosY"), 120);
    EXPECT_EQ(Setting("WinWidth"), 700);
    EXPECT_EQ(Setting("WinHeight"), 520);
    EXPECT_EQ(Setting("TreeViewWidth"), 130);
    EXPECT_EQ(Setting("ListViewHeight"), 90);
    // the next window starts with them
    CMainFrame again(desktop, settings);
    // The name before :: is looked up among namespaces and types only, so the fixture's member
    // settings does not hide the namespace of the same name.
    ASSERT_TRUE(again.Create(settings::ReadWindowRect(settings)));
    EXPECT_EQ(again.TreeWidth(), 130);
    EXPECT_EQ(again.ListHeight(), 90);
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {} // the quit message of the first
}

TEST_F(WinFrame, AHighlightedItemsPromptStandsInTheStatusBarUntilTheMenuCloses) {
    CMainFrame frame(desktop, settings);
    ASSERT_TRUE(frame.Create({50, 50, 650, 650})); // room for the whole symbol: its facts are shown
    frame.ShowText("HELLO");
    // Kept to compare with at the end: closing the menu must bring back exactly this text. The
    // messages are sent straight to the frame, so no menu has to open.
    const std::string facts = frame.StatusText();
    EXPECT_EQ(facts.rfind("バージョン 1-L", 0), 0u) << facts;
    HMENU menu = ::GetMenu(frame.Hwnd());
    ::SendMessageW(frame.Hwnd(), WM_MENUSELECT, MAKEWPARAM(ID_FILE_SAVE_AS, MF_STRING),
                   reinterpret_cast<LPARAM>(::GetSubMenu(menu, 0)));
    EXPECT_EQ(frame.StatusText(), "表示されているQRコードをファイルに保存");
    ::SendMessageW(frame.Hwnd(), WM_MENUSELECT, MAKEWPARAM(ID_APP_ABOUT, MF_STRING),
                   reinterpret_cast<LPARAM>(::GetSubMenu(menu, 3)));
    EXPECT_EQ(frame.StatusText(), "バージョン情報を表示");
    ::SendMessageW(frame.Hwnd(), WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0); // closed
    EXPECT_EQ(frame.StatusText(), facts);
}

TEST_F(WinFrame, ALaterStartOfTheProgramHandsItsTextToTheWindowAndStoresNothing) {
    // The child process inherits this name and so finds the server of this test, not that of a
    // program the user may have running.
    ScopedEnv instance("MOSAIKON_INSTANCE", "MosaikonWindowTest");
    CMainFrame frame(desktop, settings);
    ASSERT_TRUE(frame.Create({150, 150, 510, 450}));
    platform::win::InstanceServer server;
    // The window must exist by now, since the server is given its handle to notify when a text
    // arrives.
    ASSERT_EQ(server.Acquire("", false, frame.Hwnd(), win::WM_INSTANCE_TEXTS),
              platform::win::InstanceServer::Role::Primary);
    frame.SetInstanceServer(&server);

    // the program itself, started as a user starts it a second time
    std::wstring command = L"\"" + Wide(std::string(MOSAIKON_BIN_DIR) + "/Mosaikon.exe") + L"\" \"" +
                           Wide("二番目の起動 https://example.jp/") + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                 &startup, &process));
    // the window's messages go on while the later start waits for its answer
    const ULONGLONG giveUp = ::GetTickCount64() + 60000;
    // Wakes when the process ends or a message comes. Without the inner loop the frame would not
    // get the server's message and could not take the text while the later start waits. The limit
    // of 1000 ms a round lets the deadline of 60 seconds be checked even when nothing happens.
    while (::MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, 1000, QS_ALLINPUT) != WAIT_OBJECT_0 &&
           ::GetTickCount64() < giveUp) {
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
    }
    // If the deadline passed with the process still running, the code is STILL_ACTIVE (259), and
    // if the call fails it stays 99. Either one fails the check for 0.
    DWORD code = 99;
    ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    EXPECT_EQ(code, 0u);
    ASSERT_EQ(frame.History().size(), 1u);
    EXPECT_EQ(frame.History().back().bytes, platform::Utf8ToCp932("二番目の起動 https://example.jp/"));
    EXPECT_EQ(frame.CurrentText().bytes, frame.History().back().bytes);
    EXPECT_TRUE(frame.SymbolState().HasSymbol());
    // the later start wrote no settings of its own
    EXPECT_EQ(Setting("WinPosX"), -1);
}

TEST_F(WinFrame, F6MovesTheFocusAcrossThePanesAndShiftF6Back) {
    CMainFrame frame(desktop, settings);
    ASSERT_TRUE(frame.Create({150, 150, 510, 450}));
    ::ShowWindow(frame.Hwnd(), SW_SHOWNORMAL);
    ::SetForegroundWindow(frame.Hwnd());
    ::SetFocus(frame.TreeWindow());
    // The starting point must hold before the steps mean anything.
    ASSERT_EQ(::GetFocus(), frame.TreeWindow());
    bool f6 = false;
    // The commands below are run directly and no key is pressed, so the link from F6 to the
    // command is checked here in the table.
    for (const ACCEL& a : win::AcceleratorTable())
        if (a.key == VK_F6 && a.fVirt == FVIRTKEY) f6 = a.cmd == win::ID_NEXT_PANE;
    EXPECT_TRUE(f6);
    frame.RunCommand(win::ID_NEXT_PANE);
    EXPECT_EQ(::GetFocus(), frame.ListWindow());
    frame.RunCommand(win::ID_NEXT_PANE);
    EXPECT_EQ(::GetFocus(), frame.SymbolWindow());
    // From the last pane the focus wraps round to the first, and the step back below wraps the
    // other way.
    frame.RunCommand(win::ID_NEXT_PANE);
    EXPECT_EQ(::GetFocus(), frame.TreeWindow());
    frame.RunCommand(win::ID_PREVIOUS_PANE);
    EXPECT_EQ(::GetFocus(), frame.SymbolWindow());
}

TEST_F(WinFrame, TheEditMenusListCommandsActOnTheListedTextAsTheContextMenus) {
    CMainFrame frame(desktop, settings);
    ASSERT_TRUE(frame.Create({150, 150, 510, 450}));
    HMENU edit = ::GetSubMenu(::GetMenu(frame.Hwnd()), 1);
    ASSERT_EQ(::GetMenuItemCount(edit), 6); // paste, input, copy, separator, the list's two
    EXPECT_EQ(::GetMenuState(edit, 3, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
    EXPECT_EQ(::GetMenuItemID(edit, 4), static_cast<UINT>(ID_OPEN_IN_BROWSER));
    EXPECT_EQ(MenuText(edit, 4), "ブラウザで表示(&B)");
    EXPECT_EQ(::GetMenuItemID(edit, 5), static_cast<UINT>(ID_DOWNLOAD_IMAGE));
    EXPECT_EQ(MenuText(edit, 5), "Mosaikonでダウンロード(&Q)");

    struct Case {
        std::string text;
        bool open, download;
    };
    // The capitals in the third case show that scheme and file extension are matched without
    // regard to case. The last has an image's extension, but its scheme enables neither command.
    const Case cases[] = {{"HELLO", false, false},
                          {"https://example.com/", true, false},
                          {"HTTP://EXAMPLE.COM/PICTURE.PNG", true, true},
                          {"ftp://example.com/a.png", false, false}};
    // A command missing from the menu would give -1 and look grayed too. The item numbers checked
    // above rule that out.
    auto grayed = [&](int command) {
        return (::GetMenuState(edit, static_cast<UINT>(command), MF_BYCOMMAND) & MF_GRAYED) != 0;
    };
    EXPECT_FALSE(frame.IsCommandEnabled(ID_OPEN_IN_BROWSER)); // no text listed
    for (const Case& c : cases) {
        ASSERT_TRUE(frame.ShowText(c.text));
        ::SendMessageW(frame.Hwnd(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(edit), 1);
        // The menu's items are updated when it is about to open, so WM_INITMENUPOPUP is sent
        // before their state is read. Its last parameter, 1, is the place of the edit menu in the
        // bar.
        EXPECT_EQ(frame.IsCommandEnabled(ID_OPEN_IN_BROWSER), c.open) << c.text;
        EXPECT_EQ(frame.IsCommandEnabled(ID_DOWNLOAD_IMAGE), c.download) << c.text;
        EXPECT_EQ(grayed(ID_OPEN_IN_BROWSER), !c.open) << c.text;
        EXPECT_EQ(grayed(ID_DOWNLOAD_IMAGE), !c.download) << c.text;
    }
    // the highlighted item's prompt is the context menu's
    ::SendMessageW(frame.Hwnd(), WM_MENUSELECT, MAKEWPARAM(ID_DOWNLOAD_IMAGE, MF_STRING),
                   reinterpret_cast<LPARAM>(edit));
    EXPECT_EQ(frame.StatusText(), PROMPT_DOWNLOAD_IMAGE);
    ::SendMessageW(frame.Hwnd(), WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);

    // opening hands the listed address to the default browser
    ASSERT_TRUE(frame.ShowText("HTTP://EXAMPLE.COM/PICTURE.PNG"));
    // Compared by difference, so that events recorded earlier in the test do not matter.
    const size_t events = desktop.Events().size();
    frame.RunCommand(ID_OPEN_IN_BROWSER);
    ASSERT_EQ(desktop.Events().size(), events + 1);
    EXPECT_EQ(desktop.Events().back().kind, platform::ScriptedDesktopServices::EventKind::ShellOpen);
    EXPECT_EQ(desktop.Events().back().text, "HTTP://EXAMPLE.COM/PICTURE.PNG");
    // a text they do not enable: nothing happens
    frame.ShowText("HELLO");
    frame.RunCommand(ID_OPEN_IN_BROWSER);
    frame.RunCommand(ID_DOWNLOAD_IMAGE);
    // RunCommand itself must respect the disabled state: the count is still that of the one
    // address opened before.
    EXPECT_EQ(desktop.Events().size(), events + 1);
    EXPECT_EQ(desktop.UnscriptedRequests(), 0);
}

std::string WindowText(HWND window) {
    wchar_t text[256] = {};
    ::GetWindowTextW(window, text, 256);
    return Utf8(text);
}

TEST_F(WinFrame, ThePanesAreNamedAsInTheQtWindow) {
    CMainFrame frame(desktop, settings);
    ASSERT_TRUE(frame.Create({150, 150, 510, 450}));
    frame.ShowText("HELLO"); // a row and a history item do not rename the panes
    const std::pair<HWND, const char*> panes[] = {{frame.TreeWindow(), "履歴"},
                                                  {frame.ListWindow(), "テキスト"},
                                                  {frame.SymbolWindow(), "QRコード"},
                                                  {frame.ToolbarWindow(), "ツールバー"}};
    for (const auto& [window, name] : panes) {
        EXPECT_EQ(WindowText(window), name); // what the system's accessibility proxy reads as its name
    }
}

TEST_F(WinFrame, TheWizardSaysWhyAndHelpOpensTheManual) {
    CMainFrame frame(desktop, settings);
    ASSERT_TRUE(frame.Create({150, 150, 510, 450}));
    frame.RunCommand(ID_WIZARD);
    ASSERT_EQ(desktop.Messages().size(), 1u);
    EXPECT_EQ(desktop.Messages()[0].text, WIZARD_NOT_IN_RELEASE_TEXT);
    EXPECT_TRUE(frame.IsCommandEnabled(ID_BATCH));
    EXPECT_TRUE(frame.IsCommandEnabled(ID_SETTING));
    frame.RunCommand(ID_HELP);
    ASSERT_FALSE(desktop.Events().empty());
    EXPECT_EQ(desktop.Events().back().kind, platform::ScriptedDesktopServices::EventKind::ShellOpen);
    // Checks only that the opened path contains "manual", so the test does not depend on where the
    // program is installed.
    EXPECT_NE(desktop.Events().back().text.find("manual"), std::string::npos);
}

} // namespace
