// The console of the Windows build: WriteConsoleW for what a console shows,
// WriteFile (through the C runtime) for files and pipes.
#include "cli/Console.h"

#include "platform/win/WideText.h"

#include <io.h>
#include <windows.h>

namespace cli {
namespace {

HANDLE HandleOf(std::FILE* stream) { return reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream))); }

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode);
}

// The console modes changed for colours, given back when the program ends:
// the console is the user's, and their shell goes on using it.
struct RestoredModes {
    struct Entry {
        HANDLE handle;
        DWORD mode;
    };
    Entry entries[2] = {};
    int count = 0;
    ~RestoredModes() {
        for (int i = 0; i < count; ++i) ::SetConsoleMode(entries[i].handle, entries[i].mode);
    }
};
RestoredModes restoredModes;

} // namespace

bool Write(std::FILE* stream, std::string_view text) {
    const HANDLE handle = HandleOf(stream);
    if (!IsConsole(handle)) return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    std::fflush(stream); // what the C runtime holds comes first
    // Bytes that are no UTF-8 show as U+FFFD.
    const std::wstring wide = platform::win::Wide(text);
    const wchar_t* at = wide.data();
    std::size_t left = wide.size();
    while (left > 0) {
        // Consoles have taken at most about 64 KB per call on older systems.
        const DWORD chunk = static_cast<DWORD>(left < 8192 ? left : 8192);
        DWORD written = 0;
        if (!::WriteConsoleW(handle, at, chunk, &written, nullptr) || written == 0) return false;
        at += written;
        left -= written;
    }
    return true;
}

bool IsTerminal(std::FILE* stream) { return IsConsole(HandleOf(stream)); }

bool EnableColourCodes(std::FILE* stream) {
    const HANDLE handle = HandleOf(stream);
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || !::GetConsoleMode(handle, &mode)) return true; // a file or pipe
    if (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) return true;
    if (!::SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) return false;
    if (restoredModes.count < 2) restoredModes.entries[restoredModes.count++] = {handle, mode};
    return true;
}

} // namespace cli
