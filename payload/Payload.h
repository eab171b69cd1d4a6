// Payload builders: (kind, carrier, argument) to the payload text.
// Arguments and payloads are CP932 byte strings; values are copied byte for byte.
#pragma once

#include "payload/PayloadTexts.h"
#include "payload/PayloadTypes.h"

#include <optional>
#include <string>
#include <string_view>

namespace payload {

// Seven fields (name, kana, tel 1, tel 2, mail 1, mail 2, memo):
// "MECARD:" (DoCoMo) or "MEMORY:" (au, vodafone).
std::string BuildAddressPayload(Carrier carrier, std::string_view argument);

// Recipient, subject, body: "MATMSG:" (DoCoMo) or "MAILTO:" (au, vodafone).
std::string BuildMailPayload(Carrier carrier, std::string_view argument);

// Title, URL: "MEBKM:" (DoCoMo dialect only).
std::string BuildBookmarkPayload(std::string_view argument);

// Separators to CR LF, then "%20" to spaces. Nothing for an empty argument
// (checked before decoding); the caller then shows EMPTY_FREE_TEXT_MESSAGE_UTF8.
std::optional<std::string> BuildFreePayload(std::string_view argument);

// Dispatches on kind; the carrier is ignored for bookmark and free text.
std::optional<std::string> BuildPayload(PayloadKind kind, Carrier carrier, std::string_view argument);

} // namespace payload
