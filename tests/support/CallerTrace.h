// For checking helpers called from many places: a trace naming the line that
// called the helper, so that a failure inside it says which call it was.
//
//   void ExpectSomething(int x, std::source_location caller = std::source_location::current()) {
//       const CallerTrace trace(caller);
//       EXPECT_...
#pragma once

#include <gtest/gtest.h>

#include <source_location>
#include <string>

class CallerTrace {
public:
    explicit CallerTrace(const std::source_location& caller, const std::string& what = "called from here")
        : m_trace(caller.file_name(), static_cast<int>(caller.line()), what) {}

private:
    testing::ScopedTrace m_trace;
};
