// A text that CP932 cannot hold is kept as its UTF-8 bytes. Such a text is
// shown as the user gave it, never decoded as CP932, and the user is told
// which characters made it UTF-8.
#pragma once

#include "platform/TextCodec.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Whether the bytes are such a kept text: well-formed UTF-8 with at least one
// character that CP932 cannot hold. (A CP932 text never is: the conversion
// at the edges would have made it CP932.)
bool IsKeptAsUtf8(std::string_view bytes);

// The text to show for a text's bytes, in UTF-8: a kept text as it is,
// anything else converted from CP932.
std::string TextToShow(std::string_view bytes);

// A text from the desktop (UTF-8) as the suite keeps it: its CP932 bytes, or
// its UTF-8 bytes when CP932 cannot hold it. Where the origin is known the
// flag settles what the bytes are; IsKeptAsUtf8 can only guess, and takes
// CP932 that happens to be such UTF-8 (ﾃｽ = C3 BD = ý) for UTF-8.
struct KeptText {
    std::string bytes;
    bool keptAsUtf8 = false;
};
KeptText TextFromUtf8(std::string_view utf8);
// A text of the operating system (a command-line argument) likewise: UTF-8
// on both platforms (the Windows build takes its arguments in UTF-16).
KeptText TextFromNative(std::string_view native);

// A whole input (a file, standard input, a dropped file) as the suite keeps
// it, read as the encoding says (Auto: Utf8InputSurvey decides): CP932 bytes
// as they are, UTF-8 without its byte-order mark through TextFromUtf8.
// Nothing, with the reason, when UTF-8 was asked for or marked and the bytes
// are not UTF-8.
struct InputText {
    KeptText text;
    bool readAsUtf8 = false;
};
std::optional<InputText> TextOfInput(std::string bytes, InputEncoding encoding,
                                     std::string* problem = nullptr);
std::string TextToShow(std::string_view bytes, bool keptAsUtf8);
std::string Utf8SymbolNotice(std::string_view bytes, bool keptAsUtf8);

// The characters of a UTF-8 text that CP932 cannot hold, each once, in the
// order they first come.
std::string CharactersOutsideCp932(std::string_view utf8);

// What the symbol of these bytes holds, said to the user when it is UTF-8
// ("このQRコードは…"); empty for a CP932 text.
std::string Utf8SymbolNotice(std::string_view bytes);

} // namespace platform
