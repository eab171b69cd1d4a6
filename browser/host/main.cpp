// mosaikon-browser-host: the native-messaging host of Mosaikon's browser
// extension. The browser starts it, sends framed JSON messages on standard
// input and reads the answers from standard output (HostSession.h).
#include "browser/host/HostSession.h"
#include "browser/host/MosaikonLauncher.h"
#include "browser/host/NativeMessaging.h"
#include "platform/Settings.h"

#include <csignal>
#include <unistd.h>

int main(int argc, char** argv) {
    // An answer the browser no longer reads must not kill us mid-way.
    std::signal(SIGPIPE, SIG_IGN);
    const platform::ProfileSettings settings(platform::SettingsFilePath());
    const std::string mosaikon = platform::ExecutableDirectory() + "/Mosaikon";
    const browserhost::HostSession session(
        settings,
        [&mosaikon](const platform::KeptText& text) {
            return browserhost::DeliverToMosaikon(text, mosaikon);
        },
        browserhost::IsOurExtension(argc, argv));

    for (;;) {
        const browserhost::Frame frame = browserhost::ReadFrame(STDIN_FILENO);
        switch (frame.status) {
        case browserhost::FrameStatus::End: return 0;
        case browserhost::FrameStatus::Truncated: return 1;
        case browserhost::FrameStatus::TooLong:
            // The rest of the stream cannot be trusted to be framed: answer and end.
            browserhost::WriteFrame(STDOUT_FILENO, browserhost::HostSession::TooLongAnswer());
            return 1;
        case browserhost::FrameStatus::Message: break;
        }
        if (!browserhost::WriteFrame(STDOUT_FILENO, session.Answer(frame.body))) return 1;
    }
}
