// Kinds, carriers and the byte constants of the payload formats.
#pragma once

#include <string_view>

namespace payload {

enum class PayloadKind { AddressBook, Mail, FreeText, Bookmark };

// Only DoCoMo versus not-DoCoMo changes a payload.
enum class Carrier { DoCoMo, Au, Vodafone };

// The four characters backslash, r, backslash, n that join the fields of one command.
inline constexpr std::string_view FIELD_SEPARATOR = "\\r\\n";

// CR LF, the line break of the au/vodafone dialect and of free text.
inline constexpr std::string_view CR_LF = "\r\n";

} // namespace payload
