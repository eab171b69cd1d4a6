// The command line of the Windows build, taken from its UTF-16 form.
#pragma once

#include <string>
#include <vector>

namespace cli::win {

// Each argument in the ANSI code page (932) when it holds only characters of
// that code page, so that paths suit the ANSI file calls and texts are CP932
// as the suite's texts are; otherwise in UTF-8, as the other platforms keep a
// text that CP932 cannot hold. The C runtime's own argv would have turned
// such characters into '?' already.
std::vector<std::string> CommandLineArguments();

} // namespace cli::win
