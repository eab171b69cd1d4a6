// Payload builders: (kind, carrier, argument) to the payload text.
// Arguments and payloads are CP932 byte strings; values are copied byte for byte.
#pragma once

#include "PayloadTypes.h"

#include <optional>
#include <string>
#include <string_view>

namespace payload {

// Shown (OK button only) when the free text is empty.
// "QRコードに変換する文字列を入力してください。" in CP932 and in UTF-8.
inline constexpr std::string_view kEmptyFreeTextMessage =
    "\x51\x52\x83\x52\x81\x5b\x83\x68\x82\xc9\x95\xcf\x8a\xb7\x82\xb7\x82\xe9\x95\xb6\x8e\x9a"
    "\x97\xf1\x82\xf0\x93\xfc\x97\xcd\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2\x81\x42";
inline constexpr std::string_view kEmptyFreeTextMessageUtf8 = "QRコードに変換する文字列を入力してください。";

// Seven fields (name, kana, tel 1, tel 2, mail 1, mail 2, memo):
// "MECARD:" (DoCoMo) or "MEMORY:" (au, vodafone).
std::string BuildAddressPayload(Carrier carrier, std::string_view argument);

// Recipient, subject, body: "MATMSG:" (DoCoMo) or "MAILTO:" (au, vodafone).
std::string BuildMailPayload(Carrier carrier, std::string_view argument);

// Title, URL: "MEBKM:" (DoCoMo dialect only).
std::string BuildBookmarkPayload(std::string_view argument);

// Separators to CR LF, then "%20" to spaces. Nothing for an empty argument
// (checked before decoding); the caller then shows kEmptyFreeTextMessage.
std::optional<std::string> BuildFreePayload(std::string_view argument);

// Dispatches on kind; the carrier is ignored for bookmark and free text.
std::optional<std::string> BuildPayload(PayloadKind kind, Carrier carrier, std::string_view argument);

} // namespace payload
