// The encoding of a whole input, shared by both platforms' codecs.
#include "TextCodec.h"

namespace platform {

bool LooksLikeUtf8Text(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) return true;
    if (!IsValidUtf8(bytes)) return false;
    for (unsigned char c : bytes)
        if (c >= 0xE0) return true; // the lead byte of a sequence of three bytes or more
    return false;
}

} // namespace platform
