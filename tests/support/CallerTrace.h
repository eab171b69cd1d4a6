// For checking helpers called from many places: a trace naming the line that
// called the helper, so that a failure inside it says which call it was.
//
//   void ExpectSomething(int x, SourceLocation caller = SourceLocation::current()) {
//       const CallerTrace trace(caller);
//       EXPECT_...
#pragma once

#include <gtest/gtest.h>

#include <source_location>
#include <string>

// std::source_location, but for the clang 14 of the lint stage, whose
// libstdc++ header needs a builtin it lacks: there a stand-in of the same shape.
#if defined(__clang__) && __clang_major__ < 15
struct SourceLocation {
    static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                            unsigned line = __builtin_LINE()) {
        return {file, line};
    }
    constexpr const char* file_name() const { return m_file; }
    constexpr unsigned line() const { return m_line; }
    const char* m_file;
    unsigned m_line;
};
#else
using SourceLocation = std::source_location;
#endif

class CallerTrace {
public:
    explicit CallerTrace(const SourceLocation& caller, const std::string& what = "called from here")
        : m_trace(caller.file_name(), static_cast<int>(caller.line()), what) {}

private:
    testing::ScopedTrace m_trace;
};
