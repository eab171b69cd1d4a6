#include "browser/host/DetachedProcess.h"

#include "platform/win/WideText.h"

#include <windows.h>

#include <vector>

namespace browserhost {
namespace {

HANDLE OpenNul(DWORD access) {
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    return ::CreateFileW(L"NUL", access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING, 0,
                         nullptr);
}

// Starts path with its standard handles on NUL and those two handles as the
// only ones it inherits; out of the browser's job when the job allows it (a
// browser ends the host's job, and all in it, when it is done with the host).
HANDLE Start(const std::wstring& path, HANDLE input, HANDLE output) {
    HANDLE handles[] = {input, output};
    SIZE_T size = 0;
    ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::vector<char> storage(size);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.data());
    if (!::InitializeProcThreadAttributeList(list, 1, 0, &size)) return nullptr;
    const bool listed = ::UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles,
                                                    sizeof handles, nullptr, nullptr);
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = input;
    startup.StartupInfo.hStdOutput = output;
    startup.StartupInfo.hStdError = output;
    startup.lpAttributeList = listed ? list : nullptr;
    std::wstring command = L"\"" + path + L"\"";
    PROCESS_INFORMATION process{};
    const DWORD flags = (listed ? EXTENDED_STARTUPINFO_PRESENT : 0) | CREATE_NEW_PROCESS_GROUP;
    BOOL started =
        ::CreateProcessW(path.c_str(), command.data(), nullptr, nullptr, TRUE,
                         flags | CREATE_BREAKAWAY_FROM_JOB, nullptr, nullptr, &startup.StartupInfo, &process);
    // A job that allows no breakaway refuses the flag: then inside the job.
    if (!started && ::GetLastError() == ERROR_ACCESS_DENIED)
        started = ::CreateProcessW(path.c_str(), command.data(), nullptr, nullptr, TRUE, flags, nullptr,
                                   nullptr, &startup.StartupInfo, &process);
    ::DeleteProcThreadAttributeList(list);
    if (!started) return nullptr;
    ::CloseHandle(process.hThread);
    return process.hProcess;
}

} // namespace

DetachedProcess::DetachedProcess(const std::string& path) {
    // Our standard handles are the browser's pipes, inheritable: they must
    // not stay open in the program after we have gone, whether or not the
    // system honours the handle list.
    for (const DWORD which : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
        const HANDLE own = ::GetStdHandle(which);
        if (own && own != INVALID_HANDLE_VALUE) ::SetHandleInformation(own, HANDLE_FLAG_INHERIT, 0);
    }
    const HANDLE input = OpenNul(GENERIC_READ);
    const HANDLE output = OpenNul(GENERIC_WRITE);
    if (input != INVALID_HANDLE_VALUE && output != INVALID_HANDLE_VALUE) {
        const HANDLE process = Start(platform::win::WidePath(path), input, output);
        m_bStarted = process != nullptr;
        m_id = reinterpret_cast<std::intptr_t>(process);
    }
    if (input != INVALID_HANDLE_VALUE) ::CloseHandle(input);
    if (output != INVALID_HANDLE_VALUE) ::CloseHandle(output);
}

DetachedProcess::~DetachedProcess() {
    if (m_bStarted) ::CloseHandle(reinterpret_cast<HANDLE>(m_id));
}

bool DetachedProcess::HasEnded() {
    if (m_bStarted && !m_bEnded)
        m_bEnded = ::WaitForSingleObject(reinterpret_cast<HANDLE>(m_id), 0) == WAIT_OBJECT_0;
    return m_bEnded;
}

} // namespace browserhost
