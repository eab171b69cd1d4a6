// The payload library's messages (UTF-8 for the desktop).
#pragma once

#include <string_view>

namespace payload {

// Shown (OK button only) when the free text is empty.
inline constexpr std::string_view EMPTY_FREE_TEXT_MESSAGE_UTF8 =
    "QRコードに変換する文字列を入力してください。";

} // namespace payload
