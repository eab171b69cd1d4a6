// The places the settings rules of Settings.cpp start from, on Windows: the
// executable's folder and the per-user folder (%APPDATA%\Mosaikon).

#include "Files.h"
#include "Settings.h"
#include "WinPaths.h"

#include <cstdlib>
#include <windows.h>

namespace platform {
namespace {

std::string WithName(const std::string& folder, std::string_view name) {
    if (!folder.empty() && folder.back() == PATH_SEPARATOR) return folder + std::string(name);
    return folder + PATH_SEPARATOR + std::string(name);
}

} // namespace

std::string ExecutableDirectory() {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return ".";
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::string folder = win::ParentOf(path);
    // "C:\" keeps its separator; every other folder is given without one.
    return folder;
}

std::string UserSettingsDirectory() {
    if (const char* data = std::getenv("APPDATA"); data && *data) return WithName(data, "Mosaikon");
    return {};
}

} // namespace platform
