// Path pieces for the (UTF-8) paths of the Windows build.
#pragma once

#include <string>

namespace platform::win {

// Where the last '\' or '/' of path is, or npos.
std::size_t LastSeparator(const std::string& path);

// The folder part of path, without a trailing separator except for a root
// ("C:\" stays "C:\"); "." when path has no folder part.
std::string ParentOf(const std::string& path);

// The part after the last separator.
std::string NameOf(const std::string& path);

// GetLastError's code as an errno value, for callers that look at errno.
int ErrnoOf(unsigned long windowsError);

} // namespace platform::win
