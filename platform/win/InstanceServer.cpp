#include "platform/win/InstanceServer.h"

#include "platform/InstanceChannel.h"
#include "platform/win/InstancePipe.h"
#include "platform/win/WideText.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace platform::win {

struct InstanceServer::Shared {
    std::mutex mutex;
    std::condition_variable taken;
    std::deque<Received> queue;
    unsigned long long nArrived = 0; // texts queued so far
    unsigned long long nTaken = 0; // of those, returned by Take()
    bool bStopping = false;
    HANDLE stop = nullptr; // manual-reset event: the listener ends
    HANDLE pipe = INVALID_HANDLE_VALUE;
    HWND notifyWindow = nullptr;
    UINT notifyMessage = 0;
    std::thread listener;

    void Listen();
    void Serve();
    void Answer(std::string_view text, bool keptAsUtf8);
};

namespace {

using Clock = std::chrono::steady_clock;

// The pipe's only instance: a second server of the name, or a squatter, fails.
HANDLE CreateFirstInstance(const std::wstring& name, UserOnlySecurity& security) {
    if (!security.Attributes()) return INVALID_HANDLE_VALUE;
    return ::CreateNamedPipeW(name.c_str(),
                              PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                              PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1,
                              4096, 4096, 0, security.Attributes());
}

// Pause between two rounds of "take the name, else hand over".
constexpr int RETRY_PAUSE_MS = 75;
// How long a served client may take to read the answer and hang up.
constexpr int HANG_UP_WAIT_MS = 1000;

} // namespace

InstanceServer::InstanceServer() : m_shared(std::make_shared<Shared>()) {}

InstanceServer::~InstanceServer() {
    Shared& s = *m_shared;
    if (!s.listener.joinable()) return;
    {
        const std::lock_guard<std::mutex> lock(s.mutex);
        s.bStopping = true;
    }
    s.taken.notify_all();
    ::SetEvent(s.stop);
    s.listener.join();
    ::CloseHandle(s.pipe);
    ::CloseHandle(s.stop);
}

InstanceServer::Role InstanceServer::Acquire(const std::string& text, bool keptAsUtf8, HWND notifyWindow,
                                             UINT notifyMessage) {
    if (m_bAcquired) return m_role;
    m_bAcquired = true;
    const std::string pipeName = instance::PipeName(instance::InstanceName());
    if (pipeName.empty()) return m_role = Role::Unavailable;
    const std::wstring name = Wide(pipeName);
    UserOnlySecurity security;

    // A text the running instance would refuse still raises its window.
    const bool fits = text.size() <= instance::MAX_TEXT_LENGTH;
    const std::string message =
        instance::EncodeMessage(fits ? std::string_view(text) : std::string_view(), fits && keptAsUtf8);
    const auto deadline = Clock::now() + std::chrono::milliseconds(ACQUIRE_TIMEOUT_MS);
    for (;;) {
        // The holder may have ended while we tried to reach it: then this
        // start is the instance.
        const HANDLE pipe = CreateFirstInstance(name, security);
        if (pipe != INVALID_HANDLE_VALUE) {
            Shared& s = *m_shared;
            s.pipe = pipe;
            s.stop = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
            s.notifyWindow = notifyWindow;
            s.notifyMessage = notifyMessage;
            if (!s.stop) {
                ::CloseHandle(pipe);
                return m_role = Role::Unavailable;
            }
            s.listener = std::thread([shared = m_shared] { shared->Listen(); });
            return m_role = Role::Primary;
        }
        const DWORD error = ::GetLastError();
        if (error != ERROR_ACCESS_DENIED && error != ERROR_PIPE_BUSY) return m_role = Role::Unavailable;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        switch (HandOverOnPipe(name, message, static_cast<int>(std::max<long long>(0, left)))) {
        case PipeHandOver::Acknowledged: return m_role = Role::Secondary;
        case PipeHandOver::Foreign: return m_role = Role::Unavailable;
        case PipeHandOver::NoListener:
        case PipeHandOver::Failed: break;
        }
        // Not answering: starting or closing; try again shortly.
        if (Clock::now() >= deadline) return m_role = Role::Secondary;
        ::Sleep(RETRY_PAUSE_MS);
    }
}

std::vector<InstanceServer::Received> InstanceServer::Take() {
    Shared& s = *m_shared;
    std::vector<Received> taken;
    {
        const std::lock_guard<std::mutex> lock(s.mutex);
        taken.assign(s.queue.begin(), s.queue.end());
        s.queue.clear();
        s.nTaken = s.nArrived;
    }
    s.taken.notify_all();
    return taken;
}

void InstanceServer::Shared::Listen() {
    const HANDLE connected = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!connected) return;
    while (::WaitForSingleObject(stop, 0) != WAIT_OBJECT_0) {
        OVERLAPPED overlapped{};
        overlapped.hEvent = connected;
        ::ResetEvent(connected);
        bool ready = false;
        if (::ConnectNamedPipe(pipe, &overlapped)) {
            ready = true;
        } else {
            switch (::GetLastError()) {
            case ERROR_PIPE_CONNECTED: ready = true; break;
            case ERROR_IO_PENDING: {
                HANDLE waits[2] = {connected, stop};
                if (::WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) {
                    ::CancelIoEx(pipe, &overlapped);
                    DWORD ignored = 0;
                    ::GetOverlappedResult(pipe, &overlapped, &ignored, TRUE);
                    break;
                }
                DWORD ignored = 0;
                ready = ::GetOverlappedResult(pipe, &overlapped, &ignored, FALSE) != 0;
                break;
            }
            default: ::Sleep(RETRY_PAUSE_MS); // a client that left at once (ERROR_NO_DATA)
            }
        }
        if (ready) Serve();
        // The one instance is used again: the name is never free while we run.
        ::DisconnectNamedPipe(pipe);
    }
    ::CloseHandle(connected);
}

void InstanceServer::Shared::Serve() {
    // The pipe admits only us; the client's process must be ours too.
    ULONG client = 0;
    if (!::GetNamedPipeClientProcessId(pipe, &client) || !IsProcessOfThisUser(client)) return;

    const auto deadline = Clock::now() + std::chrono::milliseconds(CLIENT_TIMEOUT_MS);
    const auto remaining = [&] {
        return static_cast<int>(std::max<long long>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count()));
    };
    char header[instance::HEADER_SIZE];
    if (ReadUntil(pipe, header, sizeof header, remaining(), stop) != sizeof header) return;
    const std::optional<instance::MessageHeader> parsed =
        instance::ParseHeader(std::string_view(header, sizeof header));
    if (!parsed) return;
    std::string text(parsed->length, '\0');
    if (ReadUntil(pipe, text.data(), text.size(), remaining(), stop) != text.size()) return;
    // The sender waits for the answer; bytes after the message are not ours.
    DWORD more = 0;
    if (!::PeekNamedPipe(pipe, nullptr, 0, nullptr, &more, nullptr) || more != 0) return;
    // A text ends at its first zero byte.
    if (const std::size_t zero = text.find('\0'); zero != std::string::npos) text.resize(zero);
    Answer(text, parsed->keptAsUtf8);
}

void InstanceServer::Shared::Answer(std::string_view text, bool keptAsUtf8) {
    bool delivered = false;
    {
        std::unique_lock<std::mutex> lock(mutex);
        queue.push_back({std::string(text), keptAsUtf8});
        const unsigned long long number = ++nArrived;
        if (notifyWindow) ::PostMessageW(notifyWindow, notifyMessage, 0, 0);
        delivered = taken.wait_for(lock, std::chrono::milliseconds(DELIVERY_WAIT_MS), [&] {
            return nTaken >= number || bStopping;
        }) && nTaken >= number;
    }
    if (!WriteAll(pipe, instance::EncodeAnswer(delivered ? instance::ACK_DELIVERED : instance::ACK_QUEUED),
                  CLIENT_TIMEOUT_MS, stop))
        return;
    // Disconnecting drops what the client has not read yet: wait until it
    // has read the answer and hung up.
    char rest = 0;
    ReadUntil(pipe, &rest, 1, HANG_UP_WAIT_MS, stop);
}

} // namespace platform::win
