// The sending side of the hand-over on Windows: the instance's named pipe.
#include "platform/InstanceChannel.h"

#include "platform/win/InstancePipe.h"
#include "platform/win/WideText.h"

#include <windows.h>

#include <algorithm>

namespace platform::instance {

std::string InstanceName() {
    const DWORD needed = ::GetEnvironmentVariableW(L"MOSAIKON_INSTANCE", nullptr, 0);
    if (needed > 1) {
        std::wstring name(needed, L'\0');
        const DWORD length = ::GetEnvironmentVariableW(L"MOSAIKON_INSTANCE", name.data(), needed);
        if (length > 0 && length < needed) return win::Utf8(std::wstring_view(name.data(), length));
    }
    return "Mosaikon";
}

std::string PipeName(const std::string& name) {
    const std::string sid = win::CurrentUserSid();
    if (sid.empty()) return {};
    // A backslash is the one character a pipe's name cannot hold.
    std::string part = name;
    std::replace(part.begin(), part.end(), '\\', '_');
    return "\\\\.\\pipe\\" + part + '-' + sid;
}

bool HandOver(const std::string& name, std::string_view text, int timeoutMs, bool keptAsUtf8) {
    if (text.size() > MAX_TEXT_LENGTH) return false;
    const std::string pipe = PipeName(name);
    if (pipe.empty()) return false;
    return win::HandOverOnPipe(win::Wide(pipe), EncodeMessage(text, keptAsUtf8), timeoutMs) ==
           win::PipeHandOver::Acknowledged;
}

} // namespace platform::instance
