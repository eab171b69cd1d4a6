/*
 * Delivers one message to a listener on a named pipe and waits for its acknowledgement within a
 * time budget. HandOverOnPipe opens the pipe, checks that the serving process belongs to the same
 * user, and only then writes and reads. Both directions go through Transfer, which needs a handle
 * opened for overlapped I/O and can be cut short by an optional stop event. Users are compared by
 * the SIDs in their process tokens, and UserOnlySecurity builds its access rule from the same SID.
 */
#include "platform/win/InstancePipe.h"

#include "platform/InstanceChannel.h"
#include "platform/win/WideText.h"

#include <sddl.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace platform::win {
namespace {

using Clock = std::chrono::steady_clock;

// A deadline that has passed gives 0, which polls instead of waiting; the upper bound keeps the
// result within an int and below INFINITE.
int RemainingMs(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 1 << 30));
}

// Sole owner of a handle, hence no copies: two owners would close it twice. Null and
// INVALID_HANDLE_VALUE both mean "none", because OpenProcess fails with the first and CreateFileW
// with the second.
class Handle {
public:
    explicit Handle(HANDLE handle = nullptr) : m_handle(handle) {}
    ~Handle() {
        if (m_handle && m_handle != INVALID_HANDLE_VALUE) ::CloseHandle(m_handle);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return m_handle; }
    bool valid() const { return m_handle && m_handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_handle;
};

// The TOKEN_USER of a token, empty when it cannot be read.
std::vector<BYTE> TokenUser(HANDLE token) {
    // The call without a buffer is expected to fail and only reports the size, which varies
    // because the SID is stored behind the structure.
    DWORD size = 0;
    ::GetTokenInformation(token, ::TokenUser, nullptr, 0, &size);
    if (size == 0) return {};
    std::vector<BYTE> buffer(size);
    if (!::GetTokenInformation(token, ::TokenUser, buffer.data(), size, &size)) return {};
    return buffer;
}

std::vector<BYTE> ProcessUser(HANDLE process) {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(process, TOKEN_QUERY, &token)) return {};
    const Handle owned(token);
    return TokenUser(token);
}

// The result points into the vector, which must not be empty and must outlive the pointer.
PSID SidOf(std::vector<BYTE>& tokenUser) { return reinterpret_cast<TOKEN_USER*>(tokenUser.data())->User.Sid; }

// One overlapped read or write, waited for at most until deadline.
bool Transfer(HANDLE handle, bool write, char* data, DWORD size, DWORD* done, Clock::time_point deadline,
              HANDLE stop) {
    *done = 0;
    // Manual-reset, so the wait below does not use up the signal before GetOverlappedResult looks
    // at it.
    const Handle event(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!event.valid()) return false;
    OVERLAPPED overlapped{};
    overlapped.hEvent = event.get();
    const BOOL started = write ? ::WriteFile(handle, data, size, nullptr, &overlapped)
                               : ::ReadFile(handle, data, size, nullptr, &overlapped);
    if (!started && ::GetLastError() != ERROR_IO_PENDING) return false;
    HANDLE waits[2] = {event.get(), stop};
    // The lowest signalled index is reported, so a transfer that has finished wins over a stop
    // raised at the same moment.
    const DWORD woken = ::WaitForMultipleObjects(stop ? 2 : 1, waits, FALSE, RemainingMs(deadline));
    if (woken != WAIT_OBJECT_0) ::CancelIoEx(handle, &overlapped);
    // After a cancel this waits for the operation to be done with the buffer.
    const BOOL finished = ::GetOverlappedResult(handle, &overlapped, done, TRUE);
    return finished && woken == WAIT_OBJECT_0;
}

} // namespace

std::string CurrentUserSid() {
    std::vector<BYTE> user = ProcessUser(::GetCurrentProcess());
    if (user.empty()) return {};
    wchar_t* text = nullptr;
    if (!::ConvertSidToStringSidW(SidOf(user), &text)) return {};
    const std::string sid = Utf8(text);
    ::LocalFree(text);
    return sid;
}

bool IsProcessOfThisUser(DWORD pid) {
    const Handle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!process.valid()) return false;
    std::vector<BYTE> theirs = ProcessUser(process.get());
    std::vector<BYTE> ours = ProcessUser(::GetCurrentProcess());
    // A token that could not be read counts as another user's; the empty checks must also come
    // before SidOf, which dereferences the buffer.
    return !theirs.empty() && !ours.empty() && ::EqualSid(SidOf(theirs), SidOf(ours));
}

UserOnlySecurity::UserOnlySecurity() {
    const std::string sid = CurrentUserSid();
    if (sid.empty()) return;
    // Owner: the user; DACL (protected, nothing inherited): all access for the
    // user, nobody else.
    const std::wstring sddl = L"O:" + Wide(sid) + L"D:P(A;;GA;;;" + Wide(sid) + L")";
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &m_pDescriptor,
                                                                nullptr)) {
        m_pDescriptor = nullptr;
        return;
    }
    m_attributes.nLength = sizeof m_attributes;
    // Only a pointer is stored, so this object has to outlive every call that is given its
    // attributes.
    m_attributes.lpSecurityDescriptor = m_pDescriptor;
    m_attributes.bInheritHandle = FALSE;
}

UserOnlySecurity::~UserOnlySecurity() {
    if (m_pDescriptor) ::LocalFree(m_pDescriptor);
}

// The timeout covers the whole read, not each piece. A short count is how the caller learns of a
// timeout, a stop or a closed pipe: 5 of 8 bytes, then a failure, returns 5.
std::size_t ReadUntil(HANDLE handle, char* data, std::size_t size, int timeoutMs, HANDLE stop) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
    std::size_t got = 0;
    while (got < size) {
        DWORD n = 0;
        const bool ok =
            Transfer(handle, false, data + got, static_cast<DWORD>(size - got), &n, deadline, stop);
        // Added before the result is checked, so that bytes which arrived just as the wait was
        // cancelled are still counted.
        got += n;
        if (!ok || n == 0) break;
    }
    return got;
}

bool WriteAll(HANDLE handle, std::string_view bytes, int timeoutMs, HANDLE stop) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
    // Transfer takes a writable pointer because it serves reads too, so the bytes are copied
    // first. Empty input returns true without touching the pipe.
    std::string copy(bytes);
    std::size_t done = 0;
    while (done < copy.size()) {
        DWORD n = 0;
        if (!Transfer(handle, true, copy.data() + done, static_cast<DWORD>(copy.size() - done), &n, deadline,
                      stop) ||
            n == 0)
            return false;
        done += n;
    }
    return true;
}

// One deadline spans opening, writing and reading: with 1000 ms, an open that took 400 leaves at
// most 600 for the rest. A timeout of 0 still makes one attempt to open.
PipeHandOver HandOverOnPipe(const std::wstring& pipe, std::string_view message, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
    HANDLE opened = INVALID_HANDLE_VALUE;
    for (;;) {
        // Identification only: a listener may see who we are, never act as us.
        opened =
            ::CreateFileW(pipe.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                          FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
        if (opened != INVALID_HANDLE_VALUE) break;
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) return PipeHandOver::NoListener;
        if (error == ERROR_ACCESS_DENIED) return PipeHandOver::Foreign;
        if (error != ERROR_PIPE_BUSY) return PipeHandOver::Failed;
        // Another start is being served; wait for our turn.
        const int left = RemainingMs(deadline);
        if (left == 0) return PipeHandOver::Failed;
        // Success only says that an instance was free; another client may take it first, so the
        // loop opens again. A slice of at most 250 ms that runs out also just leads to another
        // try.
        if (!::WaitNamedPipeW(pipe.c_str(), static_cast<DWORD>(std::min(left, 250))) &&
            ::GetLastError() == ERROR_FILE_NOT_FOUND)
            return PipeHandOver::NoListener;
    }
    const Handle handle(opened);
    // The pipe's name is ours, and so must be the process that listens on it.
    ULONG server = 0;
    // Checked before anything is written, so a listener of another user never receives the
    // message.
    if (!::GetNamedPipeServerProcessId(handle.get(), &server) || !IsProcessOfThisUser(server))
        return PipeHandOver::Foreign;
    // A later start may hand the foreground to the window it talks to.
    ::AllowSetForegroundWindow(server);
    // From here on, Failed does not prove that the message went unread: the listener may have
    // taken it and only the answer be late.
    if (!WriteAll(handle.get(), message, RemainingMs(deadline))) return PipeHandOver::Failed;
    char answer[instance::ANSWER_SIZE];
    const std::size_t got = ReadUntil(handle.get(), answer, sizeof answer, RemainingMs(deadline));
    return instance::IsAcknowledgement(std::string_view(answer, got)) ? PipeHandOver::Acknowledged
                                                                      : PipeHandOver::Failed;
}

} // namespace platform::win
