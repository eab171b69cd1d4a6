// The text that a drop onto a window carries, whatever the toolkit: the
// bytes of one dropped text file, or dropped text taken as a paste takes it.
#pragma once

#include "platform/TextNotice.h"

#include <optional>
#include <string>

namespace platform {

// The largest text file a drop takes.
inline constexpr long long MAX_DROPPED_FILE_SIZE = 1 << 20;

struct DroppedText {
    std::optional<KeptText> text; // CP932, or kept as UTF-8 when CP932 cannot hold it
    std::string refusal; // why nothing was taken, when text is empty
};

// One local file (a regular file up to MAX_DROPPED_FILE_SIZE) gives its bytes:
// CP932 as they are, UTF-8 converted; a file with a zero byte, or whose bytes
// are neither, is refused as no text file.
DroppedText TextOfDroppedFile(const std::string& path);

inline constexpr char ONE_FILE_ONLY_TEXT[] = "ドロップできるファイルは 1 つだけです。";
inline constexpr char NO_TEXT_DROPPED_TEXT[] = "テキストがありません。";

} // namespace platform
