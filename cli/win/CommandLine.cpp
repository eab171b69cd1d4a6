/*
 * Rebuilds the argument list from the UTF-16 command line of the process. Each word is first
 * narrowed to the ANSI code page; if that had to substitute a character, the word is narrowed
 * again as UTF-8.
 */
#include "cli/win/CommandLine.h"

#include <windows.h>
// shellapi.h needs windows.h before it.
#include <shellapi.h>

namespace cli::win {
namespace {

std::string Narrow(UINT codePage, const wchar_t* wide, DWORD flags, BOOL* usedDefault) {
    // With length -1 the count includes the terminating zero, so success gives at least 1.
    const int needed = ::WideCharToMultiByte(codePage, flags, wide, -1, nullptr, 0, nullptr, usedDefault);
    if (needed <= 0) return {};
    std::string text(static_cast<std::size_t>(needed), '\0');
    ::WideCharToMultiByte(codePage, flags, wide, -1, text.data(), needed, nullptr, usedDefault);
    text.resize(static_cast<std::size_t>(needed - 1)); // without the terminating zero
    return text;
}

std::string Argument(const wchar_t* wide) {
    BOOL usedDefault = FALSE;
    // The flag makes near-lookalikes count as substitutions too.
    std::string ansi = Narrow(CP_ACP, wide, WC_NO_BEST_FIT_CHARS, &usedDefault);
    if (!usedDefault) return ansi;
    return Narrow(CP_UTF8, wide, 0, nullptr);
}

} // namespace

std::vector<std::string> CommandLineArguments() {
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!wide) return arguments;
    for (int i = 0; i < count; ++i) arguments.push_back(Argument(wide[i]));
    ::LocalFree(wide);
    return arguments;
}

} // namespace cli::win
