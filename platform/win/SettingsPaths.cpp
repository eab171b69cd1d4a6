// The places the settings rules of Settings.cpp start from, on Windows: the
// executable's folder and the per-user folder (%APPDATA%\Mosaikon).

#include "platform/Files.h"
#include "platform/Settings.h"
#include "platform/win/WideText.h"

#include <cstdlib>
#include <windows.h>

namespace platform {

std::string ExecutableDirectory() {
    const std::string path = ExecutablePath();
    // "C:\" keeps its separator; every other folder is given without one.
    return path.empty() ? std::string(".") : ParentOf(path);
}

std::string UserSettingsDirectory() {
    if (const std::string data = EnvironmentValue("APPDATA"); !data.empty())
        return JoinPath(data, "Mosaikon");
    return {};
}

// "C:\...", "C:/...", "\server\share\..." and "\..." (the current drive's root).
bool IsAbsolutePath(const std::string& path) {
    if (path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/')) return true;
    return !path.empty() && (path[0] == '\\' || path[0] == '/');
}

std::string AbsoluteFromCurrentDirectory(const std::string& path) {
    const std::wstring wide = win::Wide(path);
    const DWORD needed = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return path;
    std::wstring full(needed, L'\0');
    const DWORD length = ::GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed) return path;
    full.resize(length);
    return win::Utf8(full);
}

void SetProcessEnvironment(const char* name, const std::string& value) {
    // The C runtime's copy and the process's own.
    const std::wstring wideName = win::Wide(name);
    _wputenv_s(wideName.c_str(), win::Wide(value).c_str());
    ::SetEnvironmentVariableW(wideName.c_str(), win::Wide(value).c_str());
}

std::string EnvironmentValue(const char* name) {
    const std::wstring wideName = win::Wide(name);
    std::wstring value(64, L'\0');
    for (;;) {
        const DWORD length =
            ::GetEnvironmentVariableW(wideName.c_str(), value.data(), static_cast<DWORD>(value.size()));
        if (length == 0) return {};
        if (length < value.size()) {
            value.resize(length);
            return win::Utf8(value);
        }
        value.resize(length);
    }
}

} // namespace platform
