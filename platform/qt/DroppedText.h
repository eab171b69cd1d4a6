// The text that a drop onto a window carries: dropped text, or the bytes of
// one dropped text file.
#pragma once

#include "platform/TextNotice.h"

#include <optional>
#include <string>

class QMimeData;

namespace platform {

// The largest text file a drop takes.
inline constexpr long long MAX_DROPPED_FILE_SIZE = 1 << 20;

struct DroppedText {
    std::optional<KeptText> text; // CP932, or kept as UTF-8 when CP932 cannot hold it
    std::string refusal; // why nothing was taken, when text is empty
};

// One local file (a regular file up to MAX_DROPPED_FILE_SIZE) gives its bytes:
// CP932 as they are, UTF-8 converted; a file with a zero byte, or whose bytes
// are neither, is refused as no text file. Otherwise dropped text is taken as
// a paste takes it.
DroppedText TextOfDrop(const QMimeData& data);

// Whether a drag could give a text at all (checked again when it is dropped).
bool DropMayCarryText(const QMimeData& data);

} // namespace platform
