// How a single-instance role reads in a failed expectation. Every test file
// that compares roles includes this, so that a test program prints them alike.
#pragma once

#include "platform/qt/SingleInstance.h"

#include <ostream>

namespace platform {

inline void PrintTo(SingleInstance::Role role, std::ostream* os) {
    switch (role) {
    case SingleInstance::Role::Primary: *os << "Role::Primary"; return;
    case SingleInstance::Role::HandedOver: *os << "Role::HandedOver"; return;
    case SingleInstance::Role::Failed: *os << "Role::Failed"; return;
    case SingleInstance::Role::Unavailable: *os << "Role::Unavailable"; return;
    }
    *os << "Role(" << static_cast<int>(role) << ")";
}

} // namespace platform
