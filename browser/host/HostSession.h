// What the host answers. Two message shapes are taken, nothing else:
//
//   {"type": "entries"}
//     -> {"entries": {"link": true, "selection": false, "image": true}}
//   {"type": "show", "entry": "link" | "selection" | "image", "text": "..."}
//     -> {"shown": true}
//
// Anything else, a "show" for an entry that is switched off, an empty text,
// or a caller that is not our extension gets {"error": "..."} and causes
// nothing.
#pragma once

#include "platform/TextNotice.h"

#include <functional>
#include <string>
#include <string_view>

namespace platform {
class ProfileSettings;
}

namespace browserhost {

// Whether the browser started us for our extension: Chromium and Google
// Chrome give the caller's origin as the first argument, Firefox the
// manifest's path and then the extension's ID.
bool IsOurExtension(int argc, const char* const* argv);

class HostSession {
public:
    // deliver hands a CP932 text to Mosaikon; true once it has arrived.
    using Deliver = std::function<bool(const platform::KeptText& text)>;

    HostSession(const platform::ProfileSettings& settings, Deliver deliver, bool bTrustedCaller)
        : m_settings(settings), m_deliver(std::move(deliver)), m_bTrustedCaller(bTrustedCaller) {}

    // The answer (JSON) to one message body.
    std::string Answer(std::string_view body) const;

    // The answer to a frame that was refused before it was read.
    static std::string TooLongAnswer();

private:
    const platform::ProfileSettings& m_settings;
    Deliver m_deliver;
    bool m_bTrustedCaller;
};

} // namespace browserhost
