// A later start in a process of its own, for the single-instance tests:
// hands the text given in hexadecimal (the bytes as they stand, CP932 or
// UTF-8) to the running instance and exits with its role (0 Primary,
// 1 Secondary, 2 Unavailable).
//   win_instance_client.exe <hex text> <0 | 1: kept as UTF-8>
#include "platform/win/InstanceServer.h"

#include <string>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) return 9;
    std::string text;
    const std::wstring hex = argv[1];
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        text += static_cast<char>(std::stoi(std::wstring(hex.substr(i, 2)), nullptr, 16));
    platform::win::InstanceServer server;
    const auto role = server.Acquire(text, argv[2][0] == L'1', nullptr, 0);
    return static_cast<int>(role);
}
