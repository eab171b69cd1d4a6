// A batch run on a thread of its own, for a window on the user-interface
// thread: the window keeps painting and answering while the lines are
// turned into files. What the run shows or asks (messages, the log's
// question, the log itself) is shown on the window's thread, the run waiting
// for the answer; caption and progress are posted to it, the latest of each.
#pragma once

#include "app/BatchEngine.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <windows.h>

namespace platform {
class DesktopServices;
}

namespace mosaikon::win {

class CBatchRunner {
public:
    // desktop is used on the window's thread only.
    explicit CBatchRunner(platform::DesktopServices& desktop);
    ~CBatchRunner(); // waits for a run that still goes
    CBatchRunner(const CBatchRunner&) = delete;
    CBatchRunner& operator=(const CBatchRunner&) = delete;

    // What the window hears, on its thread, in this order: captions and
    // progress while the run goes, then its end.
    std::function<void(const std::string& caption)> m_onCaption;
    std::function<void(std::uint64_t linesDone, std::uint64_t linesInFile)> m_onProgress;
    std::function<void(const app::BatchResult& result)> m_onDone;

    // Starts the run for window, which hands its messages to HandleMessage.
    // options.m_showLog, when given, is called on the window's thread;
    // options.m_pStop is the runner's own (Stop). Nothing while a run goes.
    void Start(HWND window, app::BatchOptions options);
    bool IsRunning() const { return m_worker.joinable(); }
    // Ends the run after the lines in hand.
    void Stop() { m_stop = true; }

    // For the window's procedure: true when the message was the run's (and
    // is handled).
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

private:
    class ThreadDesktop;
    class Feedback;
    void Deliver();

    std::unique_ptr<ThreadDesktop> m_pDesktop;
    std::unique_ptr<Feedback> m_pFeedback;
    std::thread m_worker;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_bFinished{false};
    app::BatchResult m_result;
};

} // namespace mosaikon::win
