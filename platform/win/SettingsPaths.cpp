// Where the settings file lives on Windows: beside the executable, as the
// program has always kept it, unless MOSAIKON_INI names another file or the
// program's folder is read-only (then the user's application-data folder).

#include "Files.h"
#include "Settings.h"
#include "WinPaths.h"

#include <cstdlib>
#include <windows.h>

namespace platform {
namespace {

bool IsWritableDirectory(const std::string& folder) {
    const DWORD attributes = ::GetFileAttributesA(folder.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           !(attributes & FILE_ATTRIBUTE_READONLY);
}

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

std::string SettingsFilePath() {
    if (const char* named = std::getenv("MOSAIKON_INI"); named && *named) return named;
    const std::string folder = ExecutableDirectory();
    const std::string beside = WithName(folder, SETTINGS_FILE_NAME);
    if (FileExists(beside) || IsWritableDirectory(folder)) return beside;
    const std::string user = UserSettingsDirectory();
    if (user.empty()) return beside;
    return WithName(user, SETTINGS_FILE_NAME);
}

} // namespace platform
