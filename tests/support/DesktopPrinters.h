// How the scripted desktop's records read in a failed expectation: by name
// and text instead of gtest's raw bytes. Every test file that compares them
// includes this, so that all of a test program prints them alike.
#pragma once

#include "platform/ScriptedDesktopServices.h"

#include <ostream>

namespace platform {

// Lets gtest name the enum values and spell out the records of the scripted desktop. The overloads
// stand in namespace platform because gtest finds PrintTo by argument-dependent lookup, which
// searches the namespace of the printed type. Those for Shown and Event hand their icon and kind
// to the enum overloads, so an enum reads the same alone or inside a record.
inline void PrintTo(MessageIcon icon, std::ostream* os) {
    switch (icon) {
    case MessageIcon::None: *os << "MessageIcon::None"; return;
    case MessageIcon::Information: *os << "MessageIcon::Information"; return;
    case MessageIcon::Warning: *os << "MessageIcon::Warning"; return;
    case MessageIcon::Error: *os << "MessageIcon::Error"; return;
    }
    *os << "MessageIcon(" << static_cast<int>(icon) << ")";
}

inline void PrintTo(ScriptedDesktopServices::EventKind kind, std::ostream* os) {
    using Kind = ScriptedDesktopServices::EventKind;
    // Each case returns, so the last line is reached just by a value without a case here and
    // prints its number, as in EventKind(99).
    switch (kind) {
    case Kind::Message: *os << "EventKind::Message"; return;
    case Kind::Question: *os << "EventKind::Question"; return;
    case Kind::SaveDialog: *os << "EventKind::SaveDialog"; return;
    case Kind::OpenDialog: *os << "EventKind::OpenDialog"; return;
    case Kind::FolderDialog: *os << "EventKind::FolderDialog"; return;
    case Kind::ShellOpen: *os << "EventKind::ShellOpen"; return;
    case Kind::TextEditor: *os << "EventKind::TextEditor"; return;
    case Kind::Launch: *os << "EventKind::Launch"; return;
    }
    *os << "EventKind(" << static_cast<int>(kind) << ")";
}

inline void PrintTo(const ScriptedDesktopServices::Shown& shown, std::ostream* os) {
    *os << "{\"" << shown.text << "\", ";
    PrintTo(shown.icon, os);
    *os << "}";
}

inline void PrintTo(const ScriptedDesktopServices::Launched& launched, std::ostream* os) {
    *os << "{\"" << launched.program << "\"";
    // Quotes around each argument tell one argument holding a space from two arguments.
    for (const std::string& argument : launched.arguments) *os << " \"" << argument << "\"";
    *os << "}";
}

inline void PrintTo(const ScriptedDesktopServices::Event& event, std::ostream* os) {
    *os << "{";
    PrintTo(event.kind, os);
    *os << " \"" << event.text << "\" ";
    PrintTo(event.icon, os);
    // Arguments, filters and suffix appear just when the event has them; without them it reads
    // {EventKind::Message "Saved" MessageIcon::None answered}.
    for (const std::string& argument : event.arguments) *os << " argument \"" << argument << "\"";
    for (const FileFilter& filter : event.filters) *os << " filter \"" << filter.description << "\"";
    if (!event.defaultSuffix.empty()) *os << " suffix \"" << event.defaultSuffix << "\"";
    *os << (event.answered ? " answered}" : " unanswered}");
}

} // namespace platform
