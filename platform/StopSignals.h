// Ctrl-C (SIGINT) and SIGTERM during long work: while a StopOnSignals lives,
// the signal only raises a flag, so the work stops after its current step,
// cleans up and reports; when it ends the signal takes its ordinary course
// (the process ends as it would have).
#pragma once

#include <atomic>

namespace platform {

class StopOnSignals {
public:
    StopOnSignals();
    ~StopOnSignals(); // restores the handlers, then raises a signal that came
    StopOnSignals(const StopOnSignals&) = delete;
    StopOnSignals& operator=(const StopOnSignals&) = delete;

    // Set once a signal has come.
    static const std::atomic<bool>& Flag();
    // The signal that came, 0 when none.
    static int Received();
};

} // namespace platform
