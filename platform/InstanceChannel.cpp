#include "platform/InstanceChannel.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform::instance {
namespace {

// A directory only this user can enter: a real directory (not a link), ours,
// mode 0700.
bool IsPrivateDirectory(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 07777) == 0700;
}

// Makes dir with mode 0700 or finds it; either way it is used only when
// lstat then shows a private directory of ours (another user may have made
// the name first, as anything: a folder, a link, a file).
bool MakePrivateDirectory(const std::string& dir) {
    if (::mkdir(dir.c_str(), 0700) == 0) {
        // The umask may have taken bits away from the one we made.
        struct stat st {};
        if (::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid())
            ::chmod(dir.c_str(), 0700);
    } else if (errno != EEXIST) {
        return false;
    }
    return IsPrivateDirectory(dir);
}

// The name as one path component.
std::string FileNamePart(const std::string& name) {
    std::string part = name;
    std::replace(part.begin(), part.end(), '/', '_');
    if (part.empty() || part == "." || part == "..") part = "_" + part;
    return part;
}

std::string BaseName(const std::string& name) {
    return FileNamePart(name) + '-' + std::to_string(::getuid());
}

using Clock = std::chrono::steady_clock;

int RemainingMs(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 1 << 30));
}

// Waits until fd is ready for events or the deadline passes.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, RemainingMs(deadline));
        if (n > 0) return (p.revents & (events | POLLHUP | POLLERR)) != 0;
        if (n == 0) return false;
        if (errno != EINTR) return false;
    }
}

bool IsSameUser(int fd) {
    struct ucred cred {};
    socklen_t length = sizeof cred;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) == 0 && length == sizeof cred &&
           cred.uid == ::getuid();
}

class Socket {
public:
    Socket() : m_fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {}
    ~Socket() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

bool Connect(int fd, const std::string& path, Clock::time_point deadline) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return true;
    // A listener whose backlog is full makes us wait.
    if (errno != EAGAIN && errno != EINPROGRESS) return false;
    if (!WaitFor(fd, POLLOUT, deadline)) return false;
    int error = 0;
    socklen_t length = sizeof error;
    return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

bool SendAll(int fd, std::string_view bytes, Clock::time_point deadline) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL: a listener that hangs up must not kill the sender.
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!WaitFor(fd, POLLOUT, deadline)) return false;
        } else {
            return false;
        }
    }
    return true;
}

std::string ReceiveAnswer(int fd, Clock::time_point deadline) {
    std::string answer;
    while (answer.size() < static_cast<std::size_t>(ANSWER_SIZE)) {
        char buffer[ANSWER_SIZE];
        const ssize_t n = ::recv(fd, buffer, ANSWER_SIZE - answer.size(), 0);
        if (n > 0) {
            answer.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0) {
            break; // closed
        } else if (errno == EINTR) {
            continue;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!WaitFor(fd, POLLIN, deadline)) break;
        } else {
            break;
        }
    }
    return answer;
}

} // namespace

std::string InstanceName() {
    const char* name = std::getenv("MOSAIKON_INSTANCE");
    return name && *name ? std::string(name) : std::string("Mosaikon");
}

std::string SharedTemporaryDirectory(const std::string& name) { return "/tmp/" + BaseName(name); }

std::string PrivateDirectory(const std::string& name) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && IsPrivateDirectory(runtime)) return runtime;

    if (const std::string dir = SharedTemporaryDirectory(name); MakePrivateDirectory(dir)) return dir;

    // The name in /tmp is taken: the user's cache folder, which nobody else can
    // take from us (every start of this user finds the same one).
    std::string cache;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/') {
        cache = xdg;
    } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        cache = std::string(home) + "/.cache";
        ::mkdir(cache.c_str(), 0700);
    }
    if (cache.empty()) return {};
    const std::string dir = cache + '/' + BaseName(name);
    // The socket's path must fit a socket address.
    if (dir.size() + 1 + BaseName(name).size() + 7 >= sizeof(sockaddr_un::sun_path)) return {};
    return MakePrivateDirectory(dir) ? dir : std::string();
}

std::string LockFilePath(const std::string& name) {
    const std::string dir = PrivateDirectory(name);
    return dir.empty() ? std::string() : dir + '/' + BaseName(name) + ".lock";
}

std::string ServerPath(const std::string& name) {
    const std::string dir = PrivateDirectory(name);
    return dir.empty() ? std::string() : dir + '/' + BaseName(name) + ".socket";
}

bool HandOver(const std::string& name, std::string_view text, int timeoutMs, bool keptAsUtf8) {
    if (text.size() > MAX_TEXT_LENGTH) return false;
    const std::string path = ServerPath(name);
    if (path.empty()) return false;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
    Socket socket;
    if (socket.fd() < 0 || !Connect(socket.fd(), path, deadline)) return false;
    // The socket lies in our private directory; checking the listener too
    // costs nothing.
    if (!IsSameUser(socket.fd())) return false;
    if (!SendAll(socket.fd(), EncodeMessage(text, keptAsUtf8), deadline)) return false;
    return IsAcknowledgement(ReceiveAnswer(socket.fd(), deadline));
}

} // namespace platform::instance
