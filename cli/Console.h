// Standard output and standard error of mosaikon-cli. Text goes to a file or
// a pipe as the bytes it is (UTF-8 messages, CP932 or binary output); on a
// Windows console, which takes characters rather than bytes, UTF-8 is shown
// as the characters it encodes, whatever the console's code page.
#pragma once

#include <cstdio>
#include <string_view>

namespace cli {

// False when the stream could not take all of it.
bool Write(std::FILE* stream, std::string_view text);
// printf into Write.
#ifdef __MINGW_PRINTF_FORMAT
#define MOSAIKON_PRINTF_FORMAT __MINGW_PRINTF_FORMAT // MinGW's C99 printf, %zu and %llu included
#else
#define MOSAIKON_PRINTF_FORMAT printf
#endif
bool Printf(std::FILE* stream, const char* format, ...) __attribute__((format(MOSAIKON_PRINTF_FORMAT, 2, 3)));

// Whether the stream is a terminal (a console on Windows; the NUL device is none).
bool IsTerminal(std::FILE* stream);

// Whether colour escape sequences written to the stream take effect (or, off
// a terminal, pass as they are): a Windows console is switched to them, and
// false is returned where it cannot be.
bool EnableColourCodes(std::FILE* stream);

} // namespace cli
