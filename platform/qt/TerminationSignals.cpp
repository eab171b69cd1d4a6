/*
 * Turns a termination signal into an ordinary close request on the event loop. The handler only
 * writes a byte into a socket pair; a notifier reads it back in the Qt thread, where window calls
 * are allowed. The pair is shared by both halves and has to exist before the handlers are
 * installed.
 */
#include "platform/qt/TerminationSignals.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {
namespace {

int g_signalPipe[2] = {-1, -1};

// Only async-signal-safe work here: one byte into the pipe.
void OnSignal(int signalNumber) {
    // write() may change errno, which the interrupted code could be about to read.
    const int savedErrno = errno;
    const char byte = static_cast<char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
    errno = savedErrno;
}

// How often a refused close is asked again.
constexpr int RETRY_MS = 200;

void RequestClose(const QPointer<QWidget>& window) {
    if (!window) {
        QCoreApplication::quit();
        return;
    }
    if (window->close()) return;
    QTimer::singleShot(RETRY_MS, window, [window] { RequestClose(window); });
}

} // namespace

void CloseOnTerminationSignals(QWidget* window) {
    // A second call changes nothing: the first window stays the target.
    if (g_signalPipe[0] >= 0) return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_signalPipe) != 0) return;
    auto* notifier =
        new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QPointer<QWidget> target(window);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [target] {
        char bytes[16];
        // The non-blocking read empties the socket, so signals that piled up become one close
        // request.
        while (::read(g_signalPipe[0], bytes, sizeof bytes) > 0) {}
        RequestClose(target);
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signalNumber, &action, nullptr);
}

} // namespace platform
