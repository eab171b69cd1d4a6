#include "browser/host/DetachedProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace browserhost {

// A session of its own, so that it outlives us when the browser ends the
// host, with standard streams on /dev/null: our standard output is the
// browser's pipe. Nothing else of ours goes with it: whatever the browser
// left open in us would stay open as long as it runs.
DetachedProcess::DetachedProcess(const std::string& path) {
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
    m_bStarted = posix_spawn(&pid, path.c_str(), &actions, &attributes, argv, environ) == 0;
    m_id = pid;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
}

// One that has ended by now is collected; one still running outlives us.
DetachedProcess::~DetachedProcess() { HasEnded(); }

bool DetachedProcess::HasEnded() {
    if (m_bStarted && !m_bEnded)
        m_bEnded = ::waitpid(static_cast<pid_t>(m_id), nullptr, WNOHANG) == static_cast<pid_t>(m_id);
    return m_bEnded;
}

} // namespace browserhost
