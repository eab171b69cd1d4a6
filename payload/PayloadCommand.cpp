/*
 * Maps kinds to command prefixes and back; parsing tries each kind's prefix from the same
 * function, so both directions agree.
 */
#include "payload/PayloadCommand.h"

namespace payload {

std::string_view CommandPrefix(PayloadKind kind) {
    switch (kind) {
    case PayloadKind::AddressBook: return "address:";
    case PayloadKind::Mail: return "mail:";
    case PayloadKind::FreeText: return "free:";
    case PayloadKind::Bookmark: return "bookmark:";
    }
    return {};
}

std::optional<PayloadCommand> ParsePayloadCommand(std::string_view command) {
    for (PayloadKind kind :
         {PayloadKind::AddressBook, PayloadKind::Mail, PayloadKind::FreeText, PayloadKind::Bookmark}) {
        std::string_view prefix = CommandPrefix(kind);
        // No prefix begins another, so the order of the kinds does not matter. "mail:" alone is a
        // command with an empty argument.
        if (command.starts_with(prefix))
            return PayloadCommand{kind, std::string(command.substr(prefix.size()))};
    }
    return std::nullopt;
}

} // namespace payload
