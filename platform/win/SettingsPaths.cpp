// The places the settings rules of Settings.cpp start from, on Windows: the
// executable's folder and the per-user folder (%APPDATA%\Mosaikon).

#include "Files.h"
#include "Settings.h"

#include <cstdlib>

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

} // namespace platform
