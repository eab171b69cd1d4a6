/*
 * Splits the process's UTF-16 command line into arguments, program name first, and returns them as
 * UTF-8; a failed split gives an empty list.
 */
#include "platform/win/CommandLine.h"

#include "platform/win/WideText.h"

#include <windows.h>
// shellapi.h needs windows.h before it.
#include <shellapi.h>

namespace platform::win {

std::vector<std::string> CommandLineArguments() {
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!wide) return arguments;
    for (int i = 0; i < count; ++i) arguments.push_back(platform::win::Utf8(wide[i]));
    ::LocalFree(wide);
    return arguments;
}

} // namespace platform::win
