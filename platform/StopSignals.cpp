#include "platform/StopSignals.h"

#include <csignal>

namespace platform {
namespace {

std::atomic<bool> g_stop{false};
volatile std::sig_atomic_t g_signal = 0;

extern "C" void OnStopSignal(int signal) {
    g_signal = signal;
    g_stop.store(true);
}

#ifdef _WIN32
using Handler = void (*)(int);
Handler g_previous[2] = {SIG_DFL, SIG_DFL};
#else
struct sigaction g_previous[2];
#endif
constexpr int SIGNALS[2] = {SIGINT, SIGTERM};

} // namespace

StopOnSignals::StopOnSignals() {
    g_stop.store(false);
    g_signal = 0;
    for (int i = 0; i < 2; ++i) {
#ifdef _WIN32
        g_previous[i] = std::signal(SIGNALS[i], OnStopSignal);
        // A shell that started us in the background ignores SIGINT for us; keep that.
        if (g_previous[i] == SIG_IGN) std::signal(SIGNALS[i], SIG_IGN);
#else
        ::sigaction(SIGNALS[i], nullptr, &g_previous[i]);
        if (g_previous[i].sa_handler == SIG_IGN) continue; // ignored for us (a background job): kept
        struct sigaction action {};
        action.sa_handler = OnStopSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0; // no SA_RESTART: a read that waits for input returns
        ::sigaction(SIGNALS[i], &action, nullptr);
#endif
    }
}

StopOnSignals::~StopOnSignals() {
    for (int i = 0; i < 2; ++i) {
#ifdef _WIN32
        std::signal(SIGNALS[i], g_previous[i] == SIG_ERR ? SIG_DFL : g_previous[i]);
#else
        ::sigaction(SIGNALS[i], &g_previous[i], nullptr);
#endif
    }
    if (g_signal != 0) std::raise(g_signal);
}

const std::atomic<bool>& StopOnSignals::Flag() { return g_stop; }

int StopOnSignals::Received() { return g_signal; }

} // namespace platform
