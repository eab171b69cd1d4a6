// The name of the temporary file an atomic write makes beside its target,
// shared by every platform's file helpers.

#include "platform/Files.h"

#include <cctype>

namespace platform {

bool IsStaleTempFileName(const std::string& name, long* writerPid) {
    // "." + file name + "." + pid + "." + 8 random characters + ".tmp"
    constexpr std::string_view TEMP_SUFFIX = ".tmp";
    if (name.size() < 1 + 1 + 1 + 1 + 1 + 8 + 4 || name.front() != '.' ||
        name.compare(name.size() - 4, 4, TEMP_SUFFIX) != 0)
        return false;
    const std::size_t randomStart = name.size() - 4 - 8;
    if (name[randomStart - 1] != '.') return false;
    for (std::size_t i = randomStart; i < randomStart + 8; ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    const std::size_t pidEnd = randomStart - 1;
    const std::size_t pidStart = name.rfind('.', pidEnd - 1);
    if (pidStart == std::string::npos || pidStart < 2 || pidStart + 1 == pidEnd) return false;
    long pid = 0;
    for (std::size_t i = pidStart + 1; i < pidEnd; ++i) {
        if (name[i] < '0' || name[i] > '9' || pid > 1000000000L) return false;
        pid = pid * 10 + (name[i] - '0');
    }
    *writerPid = pid;
    return true;
}

} // namespace platform
