// The parts of the CP932 codec that both platforms share, on top of each
// platform's ConvertToCp932.
#include "platform/Cp932Conversion.h"
#include "platform/TextCodec.h"

namespace platform {

using codec::ConvertToCp932;
using codec::IsAscii;

bool FitsCp932(std::string_view utf8) {
    if (IsAscii(utf8)) return true;
    std::string cp932;
    return ConvertToCp932(utf8, cp932);
}

std::string Utf8ToCp932(std::string_view utf8) {
    if (IsAscii(utf8)) return std::string(utf8);
    std::string cp932;
    if (!ConvertToCp932(utf8, cp932)) return std::string(utf8);
    return cp932;
}

void Utf8InputSurvey::Feed(std::string_view chunk) {
    if (chunk.empty()) return;
    if (m_bFirst) {
        m_bBom = chunk.starts_with(UTF8_BOM);
        m_bFirst = false;
    }
    if (!m_bValid) return;
    for (unsigned char c : chunk)
        if (c >= 0xE0) m_bLongSequence = true; // the lead byte of a sequence of three bytes or more
    if (m_pending.empty() && IsAscii(chunk)) return;
    m_pending.append(chunk);
    // Check up to the last byte that starts a character: a well-formed input
    // is well-formed up to there whatever follows.
    std::size_t cut = m_pending.size();
    for (int back = 0; back < 4 && cut > 0; ++back) {
        --cut;
        if ((static_cast<unsigned char>(m_pending[cut]) & 0xC0) != 0x80) break;
    }
    m_bValid = IsValidUtf8(std::string_view(m_pending).substr(0, cut));
    m_pending.erase(0, cut);
}

bool Utf8InputSurvey::IsUtf8() const {
    return m_bBom || (m_bValid && IsValidUtf8(m_pending) && m_bLongSequence);
}

bool LooksLikeUtf8Text(std::string_view bytes) {
    Utf8InputSurvey survey;
    survey.Feed(bytes);
    return survey.IsUtf8();
}

} // namespace platform
