// What one wizard run has gathered: the payload the input pages built and the
// size the size page asked for. The frame owns it; the page views are given it.
#pragma once

#include <string>

namespace wizard {

struct CWizardState {
    std::string m_strPayload; // CP932, or UTF-8 when m_bPayloadKeptAsUtf8
    bool m_bPayloadKeptAsUtf8 = false; // the page's fields held a character CP932 has not
    int m_nBitmapSize = 0;
};

} // namespace wizard
