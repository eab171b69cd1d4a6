/*
 * Converts text between UTF-8 and UTF-16, and uses that pair to prepare long paths and system
 * error messages. Both conversions ask the system for the size first, then fill a string of
 * exactly that size; a failed size query gives an empty string.
 */
#include "platform/win/WideText.h"

#include <windows.h>

namespace platform::win {
namespace {

// The plain form's limit less the room CreateDirectoryW keeps for an 8.3 name.
constexpr std::size_t LONGEST_PLAIN_PATH = MAX_PATH - 12;

} // namespace

std::wstring Wide(std::string_view utf8) {
    std::wstring wide;
    if (utf8.empty()) return wide;
    const int length = static_cast<int>(utf8.size());
    // Flags 0 turns malformed UTF-8 into replacement characters instead of failing. The explicit
    // length keeps a terminator out of the count.
    const int needed = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
    if (needed <= 0) return wide;
    wide.resize(static_cast<std::size_t>(needed));
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), needed);
    return wide;
}

std::string Utf8(std::wstring_view wide) {
    std::string utf8;
    if (wide.empty()) return utf8;
    const int length = static_cast<int>(wide.size());
    const int needed = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) return utf8;
    utf8.resize(static_cast<std::size_t>(needed));
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, utf8.data(), needed, nullptr, nullptr);
    return utf8;
}

std::wstring WidePath(const std::string& path) {
    std::wstring wide = Wide(path);
    // With MAX_PATH at 260 the limit is 248: 247 UTF-16 units pass unchanged, 248 go on to be
    // prefixed.
    if (wide.size() < LONGEST_PLAIN_PATH || wide.starts_with(L"\\\\?\\") || wide.starts_with(L"\\\\.\\"))
        return wide;
    // The prefix switches off the system's path parsing, so "/" and ".." must be resolved
    // beforehand. This size counts the terminator, the second call's length does not: length >=
    // needed means the result did not fit.
    const DWORD needed = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return wide;
    std::wstring full(needed, L'\0');
    const DWORD length = ::GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed) return wide;
    full.resize(length);
    if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2); // \\server\share
    return L"\\\\?\\" + full;
}

std::string ErrorText(unsigned long error) {
    wchar_t* text = nullptr;
    // No arguments are supplied, so inserts such as %1 must stay unexpanded.
    const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                              FORMAT_MESSAGE_IGNORE_INSERTS,
                                          nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = length && text ? std::wstring(text, length) : std::wstring();
    if (text) ::LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
        message.pop_back();
    if (message.empty()) return "Windows error " + std::to_string(error);
    return Utf8(message);
}

} // namespace platform::win
