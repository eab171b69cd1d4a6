// The browser-menu tests' files: the shared test folders and file helpers,
// and the fixtures of tests/data/browsermenu.
#pragma once

#include "TempFolder.h"

#include <filesystem>
#include <string>

using TestFolder = TempFolder;

inline std::string Fixture(const std::string& name) {
    return ReadFile(std::string(MOSAIKON_TEST_DATA) + "/browsermenu/" + name);
}
