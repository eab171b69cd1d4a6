// Conversions between the suite's CP932 texts and the UTF-8 of the desktop.
// Only the program edges convert; the encoder always sees the bytes unchanged.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The bytes that begin a double-byte CP932 character, and those that may end one.
constexpr bool IsCp932LeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}
constexpr bool IsCp932TrailByte(unsigned char c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }

// UTF-8 to CP932 with the platform codec. When CP932 cannot hold a character
// (or the input is not UTF-8) the text is kept as it came, never substituted.
std::string Utf8ToCp932(std::string_view utf8);

// CP932 to UTF-8 for display. Bytes that are not valid CP932 become U+FFFD;
// the original bytes stay what they are for encoding.
std::string Cp932ToUtf8(std::string_view cp932);

// A path or other text of the operating system (UTF-8 on every platform,
// Windows' UTF-16 included) as CP932, converted like Utf8ToCp932.
std::string NativeToCp932(std::string_view native);

// Whether the bytes are well-formed UTF-8.
bool IsValidUtf8(std::string_view bytes);

// How a whole input (a text file, standard input, a dropped file) is read:
// as UTF-8, as CP932, or as whichever Utf8InputSurvey finds.
enum class InputEncoding { Auto, Cp932, Utf8 };

inline constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";

// Whether the bytes of a whole input are UTF-8 rather than CP932, fed in
// chunks of any size: a byte-order mark says so; otherwise they must be
// well-formed UTF-8 holding at least one sequence of three bytes or more
// (every kana and kanji is one, every emoji a four-byte one), because short
// CP932 texts such as half-width katakana pairs can happen to be well-formed
// UTF-8 too. The one rule for every input of the suite.
class Utf8InputSurvey {
public:
    void Feed(std::string_view chunk);
    bool StartsWithBom() const { return m_bBom; }
    // After the last chunk.
    bool IsUtf8() const;

private:
    bool m_bFirst = true;
    bool m_bBom = false;
    bool m_bValid = true;
    bool m_bLongSequence = false;
    std::string m_pending; // the bytes after the last character known whole
};

// Utf8InputSurvey over one whole text.
bool LooksLikeUtf8Text(std::string_view bytes);

// Whether CP932 can represent every character of the UTF-8 text.
bool FitsCp932(std::string_view utf8);

} // namespace platform
