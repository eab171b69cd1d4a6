// The wizard's payload commands "address:", "mail:", "free:", "bookmark:".
#pragma once

#include "payload/PayloadTypes.h"

#include <optional>
#include <string>
#include <string_view>

namespace payload {

struct PayloadCommand {
    PayloadKind kind;
    std::string argument; // the text after the prefix
};

// The command prefix of a kind, e.g. "address:".
std::string_view CommandPrefix(PayloadKind kind);

// Splits a command into kind and argument; the prefix is compared exactly
// (case matters). Nothing when the command has none of the four prefixes.
std::optional<PayloadCommand> ParsePayloadCommand(std::string_view command);

} // namespace payload
