/*
 * Splits UTF-8 paths into folder and name at the last separator, and maps Windows error codes to
 * errno values. The split works on the text alone, so a path need not exist.
 */
#include "platform/win/WinPaths.h"

#include <cerrno>
#include <windows.h>

namespace platform::win {

std::size_t LastSeparator(const std::string& path) {
    std::size_t last = std::string::npos;
    // No byte of a UTF-8 sequence is a '\\' or '/'.
    for (std::size_t i = 0; i < path.size(); ++i)
        if (path[i] == '\\' || path[i] == '/') last = i;
    return last;
}

std::string ParentOf(const std::string& path) {
    const std::size_t last = LastSeparator(path);
    if (last == std::string::npos) {
        if (path.size() >= 2 && path[1] == ':') return path.substr(0, 2); // "C:name"
        return ".";
    }
    // Keep the separator of a root: "\name", "C:\name".
    if (last == 0 || (last == 2 && path[1] == ':')) return path.substr(0, last + 1);
    // In "C:\a\b" the last separator is at 4, which gives "C:\a".
    return path.substr(0, last);
}

std::string NameOf(const std::string& path) {
    const std::size_t last = LastSeparator(path);
    // A trailing separator leaves an empty name: in "C:\a\" last is 4 and nothing follows it.
    if (last != std::string::npos) return path.substr(last + 1);
    if (path.size() >= 2 && path[1] == ':') return path.substr(2);
    return path;
}

int ErrnoOf(unsigned long windowsError) {
    switch (windowsError) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT: return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_INVALID_NAME:
    case ERROR_DIRECTORY: return EINVAL;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return ENOMEM;
    // Codes not listed, 0 included, become EIO, so the result never reads as success.
    default: return EIO;
    }
}

} // namespace platform::win
