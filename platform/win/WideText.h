// The Windows build keeps paths and system texts as UTF-8, as the other
// platforms do, and speaks UTF-16 only at the wide (...W) calls: so neither
// the system's ANSI code page nor its 260-character path limit decides which
// names work.
#pragma once

#include <string>
#include <string_view>

namespace platform::win {

std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);

// A path for the wide file calls. One too long for the plain form is made
// absolute and given the "\\?\" prefix, which lifts the limit whatever the
// system's long-path setting.
std::wstring WidePath(const std::string& path);

// The system's text for a GetLastError code, in the user's language.
std::string ErrorText(unsigned long error);

} // namespace platform::win
