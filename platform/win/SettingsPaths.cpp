// The places the settings rules of Settings.cpp start from, on Windows: the
// executable's folder and the per-user folder (%APPDATA%\Mosaikon).

#include "platform/Files.h"
#include "platform/Settings.h"

#include <cstdlib>
#include <windows.h>

namespace platform {

std::string ExecutableDirectory() {
    const std::string path = ExecutablePath();
    // "C:\" keeps its separator; every other folder is given without one.
    return path.empty() ? std::string(".") : ParentOf(path);
}

std::string UserSettingsDirectory() {
    if (const char* data = std::getenv("APPDATA"); data && *data) return JoinPath(data, "Mosaikon");
    return {};
}

// "C:\...", "C:/...", "\server\share\..." and "\..." (the current drive's root).
bool IsAbsolutePath(const std::string& path) {
    if (path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/')) return true;
    return !path.empty() && (path[0] == '\\' || path[0] == '/');
}

std::string AbsoluteFromCurrentDirectory(const std::string& path) {
    const DWORD needed = ::GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return path;
    std::string full(needed, '\0');
    const DWORD length = ::GetFullPathNameA(path.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed) return path;
    full.resize(length);
    return full;
}

void SetProcessEnvironment(const char* name, const std::string& value) {
    // The C runtime's copy, which getenv reads, and the process's own.
    _putenv_s(name, value.c_str());
    ::SetEnvironmentVariableA(name, value.c_str());
}

} // namespace platform
