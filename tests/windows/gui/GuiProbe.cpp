// What the end-to-end tests of Mosaikon.exe ask of the Windows side itself,
// run under Wine beside the program:
//   gui-probe clipboard FILE        puts FILE's UTF-8 text on the clipboard
//                                   (CF_UNICODETEXT) as another program would
//   gui-probe regquery KEY VALUE [KEY VALUE ...]
//                                   reads values of HKEY_CURRENT_USER\KEY with
//                                   RegQueryValueExW (VALUE empty: the default
//                                   value) and prints each as a line of UTF-8:
//                                   "REG_SZ text", "REG_DWORD 123", or "no key"
//                                   and "no value" when it is missing
//   gui-probe windows               lists the visible top-level windows of the
//                                   session, "window CLASS\tTITLE", each followed
//                                   by its controls' texts, "  CLASS\tTEXT"
//                                   (line breaks as "\n"): what a dialog says
// Exit status 0 when it ran, 1 when the clipboard could not be set, 2 on misuse.
#include "platform/win/WideText.h"

#include <windows.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using platform::win::Utf8;
using platform::win::Wide;

// Standard output as raw UTF-8 bytes with "\n" line ends: the tests read it
// through a pipe, so no console code page gets in between.
void Print(const std::string& line) {
    const std::string out = line + "\n";
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), out.data(), static_cast<DWORD>(out.size()), &written,
                nullptr);
}

int PutOnClipboard(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    if (!in) {
        Print("cannot read " + Utf8(path));
        return 1;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::wstring wide = Wide(text);
    const size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!memory) return 1;
    std::memcpy(::GlobalLock(memory), wide.c_str(), bytes);
    ::GlobalUnlock(memory);
    if (!::OpenClipboard(nullptr)) {
        ::GlobalFree(memory);
        Print("cannot open the clipboard");
        return 1;
    }
    ::EmptyClipboard();
    const bool placed = ::SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    ::CloseClipboard();
    if (!placed) ::GlobalFree(memory);
    return placed ? 0 : 1;
}

void QueryValue(const std::wstring& key, const std::wstring& value) {
    HKEY opened = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS) {
        Print("no key");
        return;
    }
    DWORD type = 0, size = 0;
    LONG status = ::RegQueryValueExW(opened, value.c_str(), nullptr, &type, nullptr, &size);
    std::vector<BYTE> data(size + sizeof(wchar_t));
    if (status == ERROR_SUCCESS)
        status = ::RegQueryValueExW(opened, value.c_str(), nullptr, &type, data.data(), &size);
    ::RegCloseKey(opened);
    if (status != ERROR_SUCCESS) {
        Print("no value");
        return;
    }
    if (type == REG_DWORD && size == sizeof(DWORD)) {
        DWORD number = 0;
        std::memcpy(&number, data.data(), sizeof number);
        Print("REG_DWORD " + std::to_string(number));
        return;
    }
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
        std::wstring text(reinterpret_cast<const wchar_t*>(data.data()), size / sizeof(wchar_t));
        while (!text.empty() && text.back() == L'\0') text.pop_back();
        Print(std::string(type == REG_SZ ? "REG_SZ " : "REG_EXPAND_SZ ") + Utf8(text));
        return;
    }
    Print("type " + std::to_string(type) + " of " + std::to_string(size) + " bytes");
}

std::string WindowLine(HWND window) {
    wchar_t className[256] = L"";
    ::GetClassNameW(window, className, 256);
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(
        static_cast<std::size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    std::string line = Utf8(className) + "\t";
    for (const char c : Utf8(text)) {
        if (c == '\n')
            line += "\\n";
        else if (c != '\r')
            line += c;
    }
    return line;
}

BOOL CALLBACK PrintControl(HWND control, LPARAM) {
    if (::IsWindowVisible(control)) Print("  " + WindowLine(control));
    return TRUE;
}

BOOL CALLBACK PrintWindow(HWND window, LPARAM) {
    if (!::IsWindowVisible(window)) return TRUE;
    Print("window " + WindowLine(window));
    ::EnumChildWindows(window, PrintControl, 0);
    return TRUE;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"clipboard" && argc == 3) return PutOnClipboard(argv[2]);
    if (command == L"windows" && argc == 2) return ::EnumWindows(PrintWindow, 0) ? 0 : 1;
    if (command == L"regquery" && argc >= 4 && argc % 2 == 0) {
        for (int i = 2; i < argc; i += 2) QueryValue(argv[i], argv[i + 1]);
        return 0;
    }
    Print("usage: gui-probe clipboard FILE | regquery KEY VALUE [KEY VALUE ...] | windows");
    return 2;
}
