// The parts of the CP932 codec that both platforms share, on top of each
// platform's ConvertToCp932.
#include "Cp932Conversion.h"
#include "TextCodec.h"

namespace platform {

using codec::ConvertToCp932;
using codec::IsAscii;

bool FitsCp932(std::string_view utf8) {
    if (IsAscii(utf8)) return true;
    std::string cp932;
    return ConvertToCp932(utf8, cp932);
}

std::string Utf8ToCp932(std::string_view utf8) {
    if (IsAscii(utf8)) return std::string(utf8);
    std::string cp932;
    if (!ConvertToCp932(utf8, cp932)) return std::string(utf8);
    return cp932;
}

// The encoding of a whole input.
bool LooksLikeUtf8Text(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) return true;
    if (!IsValidUtf8(bytes)) return false;
    for (unsigned char c : bytes)
        if (c >= 0xE0) return true; // the lead byte of a sequence of three bytes or more
    return false;
}

} // namespace platform
