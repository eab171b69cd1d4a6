#include "browser/host/MosaikonLauncher.h"

#include "platform/InstanceChannel.h"

#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace browserhost {
namespace {

using Clock = std::chrono::steady_clock;

// Pause between two tries while Mosaikon starts.
constexpr auto RETRY_PAUSE = std::chrono::milliseconds(100);

// Starts Mosaikon in a session of its own, so that it outlives us when the
// browser ends the host, with standard streams on /dev/null: our standard
// output is the browser's pipe. Nothing else of ours goes with it: whatever
// the browser left open in us would stay open as long as Mosaikon runs. No
// text on its command line: the text goes the one road, the channel, whatever
// it looks like.
pid_t StartMosaikon(const std::string& path) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    for (int fd = 0; fd <= 2; ++fd)
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    char* const argv[] = {const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, path.c_str(), &actions, &attributes, argv, environ) != 0) pid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int RemainingMs(Clock::time_point deadline) {
    return static_cast<int>(std::max<long long>(
        0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count()));
}

} // namespace

bool DeliverToMosaikon(const platform::KeptText& text, const std::string& mosaikonPath) {
    const std::string name = platform::instance::InstanceName();
    const auto deadline = Clock::now() + std::chrono::milliseconds(DELIVERY_TIMEOUT_MS);
    if (platform::instance::HandOver(name, text.bytes, RemainingMs(deadline), text.keptAsUtf8)) return true;

    const pid_t child = StartMosaikon(mosaikonPath);
    if (child < 0) return false;
    bool childEnded = false;
    while (RemainingMs(deadline) > 0) {
        std::this_thread::sleep_for(RETRY_PAUSE);
        if (platform::instance::HandOver(name, text.bytes, RemainingMs(deadline), text.keptAsUtf8))
            return true;
        // Mosaikon ends at once when it found an instance that was still
        // starting (and handed that one nothing): keep trying that one.
        if (!childEnded && ::waitpid(child, nullptr, WNOHANG) == child) childEnded = true;
    }
    return false;
}

} // namespace browserhost
