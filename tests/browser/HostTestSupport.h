// Shared pieces of the host's tests: settings with chosen entries switched on,
// and the origins the browsers give the host.
#pragma once

#include "app/browsermenu/BrowserExtension.h"
#include "tests/support/TempFolder.h"

#include <string>

namespace host_test {

struct Switches {
    bool link, selection, image;
};

// A settings file in folder with the entries switched as given.
inline std::string WriteSettings(const TempFolder& folder, Switches on) {
    using namespace mosaikon::browsermenu;
    std::string ini = "[Setting]\r\n";
    const bool values[] = {on.link, on.selection, on.image};
    for (std::size_t i = 0; i < BROWSER_MENU_ENTRIES.size(); ++i)
        ini += std::string(SwitchKey(BROWSER_MENU_ENTRIES[i])) + "=" + (values[i] ? "1" : "0") + "\r\n";
    const std::string path = folder / "Mosaikon.ini";
    WriteFile(path, ini);
    return path;
}

} // namespace host_test
