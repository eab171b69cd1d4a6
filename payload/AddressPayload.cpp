/*
 * Builds the address book text in one of two dialects: the decoded argument becomes six fields and
 * a memo, and each field takes the key at its own index.
 */
#include "payload/Fields.h"
#include "payload/Payload.h"

namespace payload {

namespace {

// Appends key, value and terminator, only for a value that is not empty.
void AppendIfSet(std::string& out, std::string_view key, const std::string& value, std::string_view end) {
    if (value.empty()) return;
    out.append(key).append(value).append(end);
}

} // namespace

std::string BuildAddressPayload(Carrier carrier, std::string_view argument) {
    SplitResult s = SplitFields(DecodeSpaces(argument), 6);
    const auto& f = s.fields;
    const std::string& memo = s.remainder;
    std::string out;
    if (carrier == Carrier::DoCoMo) {
        static constexpr std::string_view KEYS[] = {"N:", "SOUND:", "TEL:", "TEL:", "EMAIL:", "EMAIL:"};
        out = "MECARD:";
        for (std::size_t i = 0; i < 6; ++i) AppendIfSet(out, KEYS[i], f[i], ";");
        AppendIfSet(out, "NOTE:", memo, ";");
        // Ends the record after the last field's own terminator: a lone name A gives
        // "MECARD:N:A;;".
        out += ';';
    } else {
        static constexpr std::string_view KEYS[] = {"NAME1:", "NAME2:", "TEL1:", "TEL2:", "MAIL1:", "MAIL2:"};
        // Unlike the fields, the memo is written even when empty, so this line is there for every
        // argument.
        out.append("MEMORY:").append(memo).append(CR_LF);
        for (std::size_t i = 0; i < 6; ++i) AppendIfSet(out, KEYS[i], f[i], CR_LF);
    }
    return out;
}

} // namespace payload
