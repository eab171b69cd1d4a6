// Hands a text to the running Mosaikon through its single-instance channel,
// starting Mosaikon (beside this program, without a shell and without
// arguments) when none runs.
#pragma once

#include "platform/TextNotice.h"

#include <string>

namespace browserhost {

// How long a text may take to arrive, Mosaikon's start included.
inline constexpr int DELIVERY_TIMEOUT_MS = 20000;

// mosaikonPath: the Mosaikon executable to start when no instance answers.
bool DeliverToMosaikon(const platform::KeptText& text, const std::string& mosaikonPath);

} // namespace browserhost
