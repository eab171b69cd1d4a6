/*
 * Makes the free text payload; "%20" alone is not empty and gives one space.
 */
#include "payload/Fields.h"
#include "payload/Payload.h"

namespace payload {

std::optional<std::string> BuildFreePayload(std::string_view argument) {
    if (argument.empty()) return std::nullopt;
    return DecodeSpaces(ReplaceAll(argument, FIELD_SEPARATOR, CR_LF));
}

} // namespace payload
