// Encode(): the whole pipeline, on the object's own fixed buffers.
#include "encoder/QRcodeEncoder.h"
#include "encoder/QRTables.h"

#include <cstring>

int CQRcodeEncoder::Encode(int level, int requestedVersion, int allowLarger, int mask, const uint8_t* text,
                           int length, Charset charset) {
    if (level < 0 || level > 3 || requestedVersion < 0 || requestedVersion > MAX_VERSION || mask < -1 ||
        mask > 7 || text == nullptr || charset < CHARSET_CP932 || charset > CHARSET_UTF8)
        return 0;
    m_level = level;
    // A value of -1 stays until BuildMatrix replaces it with the mask it chose.
    m_mask = mask;
    m_eci = charset == CHARSET_UTF8 ? ECI_UTF8 : charset == CHARSET_CP932_MARKED ? ECI_SHIFT_JIS : 0;
    m_bKanjiMode = charset != CHARSET_UTF8;
    // Without a positive length, text must end with a zero byte.
    if (length <= 0) length = static_cast<int>(std::strlen(reinterpret_cast<const char*>(text)));
    if (length == 0) return 0;

    const int found = SelectVersion(requestedVersion, text, length);
    if (found == 0) return 0;
    int version = found;
    // If found is 5, a request for 7 gives 7, while a request for 3 gives 5 with allowLarger and
    // fails without it.
    if (requestedVersion > 0) {
        if (requestedVersion >= found)
            version = requestedVersion;
        else if (!allowLarger)
            return 0;
    }
    m_version = version;

    AppendTerminatorAndPad();
    InterleaveCodewords();
    // Version 1 gives 21 and version 40 gives 177, which is MAX_SIZE; BuildMatrix needs this set
    // first.
    m_size = 4 * m_version + 17;
    BuildMatrix();
    return 1;
}
