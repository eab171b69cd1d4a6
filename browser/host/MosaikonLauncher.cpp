#include "browser/host/MosaikonLauncher.h"

#include "browser/host/DetachedProcess.h"
#include "platform/InstanceChannel.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace browserhost {
namespace {

using Clock = std::chrono::steady_clock;

// Pause between two tries while Mosaikon starts.
constexpr auto RETRY_PAUSE = std::chrono::milliseconds(100);

int RemainingMs(Clock::time_point deadline) {
    return static_cast<int>(std::max<long long>(
        0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count()));
}

} // namespace

bool DeliverToMosaikon(const platform::KeptText& text, const std::string& mosaikonPath) {
    const std::string name = platform::instance::InstanceName();
    const auto deadline = Clock::now() + std::chrono::milliseconds(DELIVERY_TIMEOUT_MS);
    if (platform::instance::HandOver(name, text.bytes, RemainingMs(deadline), text.keptAsUtf8)) return true;

    // No text on its command line: the text goes the one road, the channel,
    // whatever it looks like.
    DetachedProcess child(mosaikonPath);
    if (!child.Started()) return false;
    while (RemainingMs(deadline) > 0) {
        std::this_thread::sleep_for(RETRY_PAUSE);
        if (platform::instance::HandOver(name, text.bytes, RemainingMs(deadline), text.keptAsUtf8))
            return true;
        // Mosaikon ends at once when it found an instance that was still
        // starting (and handed that one nothing): keep trying that one.
        child.HasEnded();
    }
    return false;
}

} // namespace browserhost
