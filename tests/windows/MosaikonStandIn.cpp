// Stands in for Mosaikon.exe when the browser's host has to start it: becomes
// the running instance (MOSAIKON_INSTANCE) and writes to the file
// $MOSAIKON_STAND_IN_LOG what kind of handle each of its standard handles is
// ("char", "pipe", "disk", "none") and then, as hex, the first text it is handed.
// It stays until the file named by the log's path and ".quit" appears (at most
// 60 seconds), so that the host's end can be seen while it still runs.
#include "platform/win/InstanceServer.h"
#include "platform/win/WideText.h"

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

std::string Kind(DWORD which) {
    const HANDLE handle = ::GetStdHandle(which);
    if (!handle || handle == INVALID_HANDLE_VALUE) return "none";
    switch (::GetFileType(handle)) {
    case FILE_TYPE_CHAR: return "char";
    case FILE_TYPE_PIPE: return "pipe";
    case FILE_TYPE_DISK: return "disk";
    default: return "unknown";
    }
}

std::wstring Variable(const wchar_t* name) {
    wchar_t value[2048];
    const DWORD length = ::GetEnvironmentVariableW(name, value, 2048);
    return length > 0 && length < 2048 ? std::wstring(value, length) : std::wstring();
}

} // namespace

int wmain() {
    const std::wstring log = Variable(L"MOSAIKON_STAND_IN_LOG");
    platform::win::InstanceServer server;
    if (server.Acquire("", false, nullptr, 0) != platform::win::InstanceServer::Role::Primary) return 1;
    std::string line =
        Kind(STD_INPUT_HANDLE) + " " + Kind(STD_OUTPUT_HANDLE) + " " + Kind(STD_ERROR_HANDLE) + "\n";
    for (int i = 0; i < 1200; ++i) {
        for (const auto& received : server.Take()) {
            if (received.text.empty()) continue;
            char two[3];
            for (unsigned char c : received.text) {
                std::snprintf(two, sizeof two, "%02x", c);
                line += two;
            }
            std::ofstream(log.c_str(), std::ios::binary) << line << "\n";
            line.clear();
        }
        if (line.empty() && ::GetFileAttributesW((log + L".quit").c_str()) != INVALID_FILE_ATTRIBUTES)
            return 0;
        ::Sleep(50);
    }
    return 2;
}
