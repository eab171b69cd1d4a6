// The command line of the Windows build, taken from its UTF-16 form.
#pragma once

#include <string>
#include <vector>

namespace platform::win {

// Each argument in UTF-8, as the other platforms' shells give them, whatever
// the system's ANSI code page: paths go to the wide file calls unchanged and
// texts are converted to CP932 as everywhere (the C runtime's own argv would
// have lost every character the ANSI code page lacks).
std::vector<std::string> CommandLineArguments();

} // namespace platform::win
