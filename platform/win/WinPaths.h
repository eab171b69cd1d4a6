// Path pieces for the ANSI (code page 932) paths of the Windows build.
#pragma once

#include <string>

namespace platform::win {

// Where the last '\' or '/' of path is, or npos. The second byte of a
// double-byte character (the 0x5C of "表" or "ソ") is not a separator.
std::size_t LastSeparator(const std::string& path);

// The folder part of path, without a trailing separator except for a root
// ("C:\" stays "C:\"); "." when path has no folder part.
std::string ParentOf(const std::string& path);

// The part after the last separator.
std::string NameOf(const std::string& path);

// GetLastError's code as an errno value, for callers that look at errno.
int ErrnoOf(unsigned long windowsError);

} // namespace platform::win
