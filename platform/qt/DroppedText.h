// The text that a drop onto a window carries: dropped text, or the bytes of
// one dropped text file.
#pragma once

#include "platform/DroppedFile.h"

#include <optional>
#include <string>

class QMimeData;

namespace platform {

// One local file gives its text (TextOfDroppedFile); otherwise dropped text
// is taken as a paste takes it.
DroppedText TextOfDrop(const QMimeData& data);

// Whether a drag could give a text at all (checked again when it is dropped).
bool DropMayCarryText(const QMimeData& data);

} // namespace platform
