// The browser-menu tests' fixtures (tests/data/browsermenu), beside the
// shared temporary folders and file helpers.
#pragma once

#include "tests/support/TempFolder.h"

#include <filesystem>
#include <string>

inline std::string Fixture(const std::string& name) {
    return ReadFile(std::string(MOSAIKON_TEST_DATA) + "/browsermenu/" + name);
}
