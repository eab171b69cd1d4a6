// The named pipe of the single instance on Windows: the user it belongs to,
// its security, and one hand-over over it.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>

namespace platform::win {

// The SID of the user this process runs as, as text ("S-1-5-21-..."), "" when
// it cannot be read.
std::string CurrentUserSid();
// Whether process pid runs as the same user as this one.
bool IsProcessOfThisUser(DWORD pid);

// A security descriptor that admits this user alone (owner and the only entry
// of a protected DACL), for the pipe.
class UserOnlySecurity {
public:
    UserOnlySecurity();
    ~UserOnlySecurity();
    UserOnlySecurity(const UserOnlySecurity&) = delete;
    UserOnlySecurity& operator=(const UserOnlySecurity&) = delete;
    // Null when it could not be made.
    SECURITY_ATTRIBUTES* Attributes() { return m_pDescriptor ? &m_attributes : nullptr; }

private:
    PSECURITY_DESCRIPTOR m_pDescriptor = nullptr;
    SECURITY_ATTRIBUTES m_attributes{};
};

enum class PipeHandOver {
    Acknowledged, // the listener answered with an acknowledgement
    NoListener, // nobody has the pipe
    Foreign, // the pipe is another user's (or does not admit us)
    Failed, // no whole answer in time, or the pipe broke
};

// Sends message (an encoded hand-over) on pipe and waits for the answer, at
// most timeoutMs. The listener may raise its window: this start lets it.
PipeHandOver HandOverOnPipe(const std::wstring& pipe, std::string_view message, int timeoutMs);

// Transfers on a handle opened for overlapped I/O, waiting at most timeoutMs
// (and no longer than stop, when given, stays unset). The number of bytes
// moved; fewer than size when the time ran out, the stream ended or failed.
std::size_t ReadUntil(HANDLE handle, char* data, std::size_t size, int timeoutMs, HANDLE stop = nullptr);
bool WriteAll(HANDLE handle, std::string_view bytes, int timeoutMs, HANDLE stop = nullptr);

} // namespace platform::win
