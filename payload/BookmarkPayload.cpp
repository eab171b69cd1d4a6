/*
 * Builds the bookmark text from a title and a URL; both keys stay even when their values are
 * empty.
 */
#include "payload/Fields.h"
#include "payload/Payload.h"

namespace payload {

std::string BuildBookmarkPayload(std::string_view argument) {
    SplitResult s = SplitFields(DecodeSpaces(argument), 1);
    std::string out = "MEBKM:TITLE:";
    out.append(s.fields[0]).append(";URL:").append(s.remainder).append(";;");
    return out;
}

} // namespace payload
