// The CP932 codec on Windows: the system's own code page 932 tables, through
// UTF-16. A text that code page 932 cannot hold is never substituted (no
// default character, no best-fit mapping such as the yen sign to a
// backslash): it stays UTF-8, as on the other platforms.

#include "platform/TextCodec.h"
#include "platform/Cp932Conversion.h"
#include "platform/win/WideText.h"

#include <windows.h>

namespace platform {
using codec::IsAscii;

namespace {

constexpr UINT CP932 = 932;
constexpr std::string_view REPLACEMENT_CHARACTER = "\xEF\xBF\xBD";

// Windows' table gives the single bytes 0x80, 0xA0 and 0xFD to 0xFF characters
// of their own (U+0080, private-use U+F8F0 to U+F8F3); they are no characters
// of Shift_JIS, and the suite's other platforms refuse them too.
bool IsUnassignedSingleByte(unsigned char c) { return c == 0x80 || c == 0xA0 || c >= 0xFD; }

bool HasUnassignedSingleByte(std::string_view cp932) {
    for (std::size_t i = 0; i < cp932.size(); ++i) {
        const auto c = static_cast<unsigned char>(cp932[i]);
        if (IsCp932LeadByte(c) && i + 1 < cp932.size())
            ++i;
        else if (IsUnassignedSingleByte(c))
            return true;
    }
    return false;
}

// The JIS X 0208 forms of characters that code page 932 holds under another
// code point: the character is the same, so it is converted, not refused.
wchar_t Cp932FormOf(wchar_t c) {
    switch (c) {
    case 0x301C: return 0xFF5E; // wave dash
    case 0x2016: return 0x2225; // double vertical line
    case 0x2212: return 0xFF0D; // minus sign
    case 0x2014: return 0x2015; // em dash
    case 0x00A2: return 0xFFE0; // cent sign
    case 0x00A3: return 0xFFE1; // pound sign
    case 0x00AC: return 0xFFE2; // not sign
    default: return c;
    }
}

// Strict decoding: false when a byte sequence is not a character of the code page.
bool ToWide(UINT codePage, std::string_view bytes, std::wstring& wide) {
    wide.clear();
    if (bytes.empty()) return true;
    const int length = static_cast<int>(bytes.size());
    const int needed =
        ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), length, nullptr, 0);
    if (needed <= 0) return false;
    wide.resize(static_cast<std::size_t>(needed));
    return ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), length, wide.data(), needed) ==
           needed;
}

} // namespace

// The CP932 bytes of a UTF-8 text, or false when a character cannot be held.
// The default-character report catches unmapped characters; the round trip
// catches what the table maps to some other character.
bool codec::ConvertToCp932(std::string_view utf8, std::string& cp932) {
    std::wstring wide;
    if (!ToWide(CP_UTF8, utf8, wide)) return false;
    for (wchar_t& c : wide) c = Cp932FormOf(c);
    const int length = static_cast<int>(wide.size());
    BOOL usedDefault = FALSE;
    const int needed = ::WideCharToMultiByte(CP932, WC_NO_BEST_FIT_CHARS, wide.data(), length, nullptr, 0,
                                             nullptr, &usedDefault);
    if (needed <= 0 || usedDefault) return false;
    cp932.assign(static_cast<std::size_t>(needed), '\0');
    if (::WideCharToMultiByte(CP932, WC_NO_BEST_FIT_CHARS, wide.data(), length, cp932.data(), needed, nullptr,
                              &usedDefault) != needed ||
        usedDefault)
        return false;
    std::wstring back;
    return !HasUnassignedSingleByte(cp932) && ToWide(CP932, cp932, back) && back == wide;
}

bool IsValidUtf8(std::string_view bytes) {
    if (IsAscii(bytes)) return true;
    std::wstring wide;
    return ToWide(CP_UTF8, bytes, wide);
}

// The program's system texts are UTF-8 on Windows too (WideText.h).
std::string NativeToCp932(std::string_view native) { return Utf8ToCp932(native); }

std::string Cp932ToUtf8(std::string_view cp932) {
    if (IsAscii(cp932)) return std::string(cp932);
    std::wstring wide;
    if (!HasUnassignedSingleByte(cp932) && ToWide(CP932, cp932, wide)) return win::Utf8(wide);
    // Character by character, one mark per bad character: a lead byte with a
    // proper trail byte is one unmapped character; otherwise only the
    // offending byte is skipped, so that a following ASCII character survives.
    std::string utf8;
    utf8.reserve(cp932.size() * 3 / 2);
    for (std::size_t i = 0; i < cp932.size();) {
        const auto lead = static_cast<unsigned char>(cp932[i]);
        const bool pair = i + 1 < cp932.size() && IsCp932LeadByte(lead) &&
                          IsCp932TrailByte(static_cast<unsigned char>(cp932[i + 1]));
        const std::size_t length = pair ? 2 : 1;
        if (lead < 0x80) {
            utf8 += static_cast<char>(lead);
        } else if (!(length == 1 && IsUnassignedSingleByte(lead)) &&
                   ToWide(CP932, cp932.substr(i, length), wide)) {
            utf8 += win::Utf8(wide);
        } else {
            utf8 += REPLACEMENT_CHARACTER;
        }
        i += length;
    }
    return utf8;
}

} // namespace platform
