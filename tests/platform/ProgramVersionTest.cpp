/*
 * Checks that a lone --version, spelled exactly so, makes AsksForVersion answer true, and that
 * VersionLine joins program name and VERSION_TEXT in one line of output. Argument lists come from
 * a table and are rebuilt as main would receive them.
 */
#include "platform/ProgramVersion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

struct VersionCase {
    std::vector<const char*> args; // after the program name
    bool asks;
};

TEST(ProgramVersion, OnlyTheLoneOptionAsksForTheVersion) {
    const VersionCase cases[] = {
        {{"--version"}, true},          {{}, false},
        {{"--version", "more"}, false}, // a text and what follows it
        {{"--Version"}, false},         {{"-v"}, false},
        {{"--version "}, false},        {{"text", "--version"}, false},
    };
    for (const VersionCase& c : cases) {
        std::vector<const char*> argv{"Mosaikon"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        // As in main, a null pointer ends argv and the count leaves it out: for {"--version"} the
        // vector holds three entries and 2 is passed.
        argv.push_back(nullptr);
        std::string line = "Mosaikon";
        // The quotes make the trailing space in '--version ' visible.
        for (const char* arg : c.args) line += std::string(" '") + arg + "'";
        EXPECT_EQ(AsksForVersion(static_cast<int>(argv.size() - 1), argv.data()), c.asks) << line;
    }
}

TEST(ProgramVersion, LineNamesProgramAndVersion) {
    EXPECT_EQ(VersionLine("Mosaigen"), "Mosaigen " + std::string(VERSION_TEXT) + "\n");
    // major.minor.patch, digits only
    const std::string version(VERSION_TEXT);
    int dots = 0;
    for (char c : version) {
        if (c == '.')
            ++dots;
        else
            EXPECT_TRUE(c >= '0' && c <= '9') << version;
    }
    EXPECT_EQ(dots, 2) << version;
}

} // namespace
