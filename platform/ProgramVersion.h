// The suite's version, as the build names it, and the "--version" request
// that every program answers.
#pragma once

#include <string>
#include <string_view>

namespace platform {

inline constexpr std::string_view VERSION_TEXT = MOSAIKON_VERSION;

// True when "--version" is the one and only argument. Any other command line
// keeps its meaning (for Mosaikon every first argument is a text to show).
bool AsksForVersion(int argc, const char* const* argv);

// The line a program prints for "--version": "Mosaikon 0.1.0\n".
std::string VersionLine(std::string_view program);

} // namespace platform
