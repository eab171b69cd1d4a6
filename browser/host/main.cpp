// mosaikon-browser-host: the native-messaging host of Mosaikon's browser
// extension. The browser starts it, sends framed JSON messages on standard
// input and reads the answers from standard output (HostSession.h).
#include "browser/host/HostSession.h"
#include "browser/host/MosaikonLauncher.h"
#include "browser/host/NativeMessaging.h"
#include "platform/Files.h"
#include "platform/Settings.h"

#ifdef _WIN32
#include "platform/win/WideText.h"

#include <fcntl.h>
#include <io.h>
#include <vector>
#else
#include <csignal>
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
constexpr int INPUT_FD = 0;
constexpr int OUTPUT_FD = 1;
constexpr char MOSAIKON_PROGRAM[] = "Mosaikon.exe";
#else
constexpr int INPUT_FD = STDIN_FILENO;
constexpr int OUTPUT_FD = STDOUT_FILENO;
constexpr char MOSAIKON_PROGRAM[] = "Mosaikon";
#endif

int RunHost(int argc, const char* const* argv) {
    const platform::ProfileSettings settings(platform::SettingsFilePath());
    const std::string mosaikon = platform::JoinPath(platform::ExecutableDirectory(), MOSAIKON_PROGRAM);
    const browserhost::HostSession session(
        settings,
        [&mosaikon](const platform::KeptText& text) {
            return browserhost::DeliverToMosaikon(text, mosaikon);
        },
        browserhost::IsOurExtension(argc, argv));

    for (;;) {
        const browserhost::Frame frame = browserhost::ReadFrame(INPUT_FD);
        switch (frame.status) {
        case browserhost::FrameStatus::End: return 0;
        case browserhost::FrameStatus::Truncated: return 1;
        case browserhost::FrameStatus::TooLong:
            // The rest of the stream cannot be trusted to be framed: answer and end.
            browserhost::WriteFrame(OUTPUT_FD, browserhost::HostSession::TooLongAnswer());
            return 1;
        case browserhost::FrameStatus::Message: break;
        }
        if (!browserhost::WriteFrame(OUTPUT_FD, session.Answer(frame.body))) return 1;
    }
}

} // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
    // The frames are bytes: no text mode may turn a 0x0A of a length into CR LF.
    _setmode(INPUT_FD, _O_BINARY);
    _setmode(OUTPUT_FD, _O_BINARY);
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i) arguments.push_back(platform::win::Utf8(argv[i]));
    std::vector<const char*> pointers;
    for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
    return RunHost(argc, pointers.data());
}
#else
int main(int argc, char** argv) {
    // An answer the browser no longer reads must not kill us mid-way.
    std::signal(SIGPIPE, SIG_IGN);
    return RunHost(argc, argv);
}
#endif
