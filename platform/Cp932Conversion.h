// What each platform's codec gives the conversions both platforms share
// (TextCodecShared.cpp): not for use outside the codec.
#pragma once

#include <string>
#include <string_view>

namespace platform::codec {

inline bool IsAscii(std::string_view bytes) {
    for (unsigned char c : bytes) {
        if (c >= 0x80) return false;
    }
    return true;
}

// The CP932 bytes of a UTF-8 text, or false when it is not UTF-8 or a
// character cannot be held without substitution.
bool ConvertToCp932(std::string_view utf8, std::string& cp932);

} // namespace platform::codec
