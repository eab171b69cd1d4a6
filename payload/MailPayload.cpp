/*
 * Builds the mail text in one of two dialects from the same three values, writing every key even
 * when its value is empty.
 */
#include "payload/Fields.h"
#include "payload/Payload.h"

namespace payload {

std::string BuildMailPayload(Carrier carrier, std::string_view argument) {
    // Only the first two separators split; later ones stay in the body as their four characters.
    SplitResult s = SplitFields(DecodeSpaces(argument), 2);
    const std::string& to = s.fields[0];
    const std::string& subject = s.fields[1];
    const std::string& body = s.remainder;
    std::string out;
    if (carrier == Carrier::DoCoMo) {
        out.append("MATMSG:TO:").append(to).append(";SUB:").append(subject);
        out.append(";BODY:").append(body).append(";;");
    } else {
        out.append("MAILTO:").append(to).append(CR_LF);
        out.append("SUBJECT:").append(subject).append(CR_LF);
        out.append("BODY:").append(body).append(CR_LF);
    }
    return out;
}

} // namespace payload
