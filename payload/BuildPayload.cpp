/*
 * Routes an argument to the builder for its kind and passes that builder's result on unchanged.
 */
#include "payload/Payload.h"

namespace payload {

std::optional<std::string> BuildPayload(PayloadKind kind, Carrier carrier, std::string_view argument) {
    switch (kind) {
    case PayloadKind::AddressBook: return BuildAddressPayload(carrier, argument);
    case PayloadKind::Mail: return BuildMailPayload(carrier, argument);
    case PayloadKind::Bookmark: return BuildBookmarkPayload(argument);
    case PayloadKind::FreeText: return BuildFreePayload(argument);
    }
    // Reached only when kind holds a value outside the enumerators.
    return std::nullopt;
}

} // namespace payload
