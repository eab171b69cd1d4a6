/*
 * Formats text in memory and passes it to the stream in one piece: Printf builds the string and
 * Write sends it. Write, IsTerminal and EnableColourCodes as defined here are for systems other
 * than Windows.
 */
#include "cli/Console.h"

#include <cstdarg>
#include <string>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace cli {

bool Printf(std::FILE* stream, const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The measuring pass uses up args, so the pass that fills the string needs its own copy.
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    return length >= 0 && Write(stream, text);
}

#ifndef _WIN32
bool Write(std::FILE* stream, std::string_view text) {
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}

bool IsTerminal(std::FILE* stream) { return ::isatty(::fileno(stream)) == 1; }

bool EnableColourCodes(std::FILE*) { return true; }
#endif

} // namespace cli
