// The command line shared by the subcommands: one rule for numbers, usage
// texts that list every option, --help and --version.
#include "tests/cli/CliRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using clitest::RunCli;

struct NumberOption {
    std::vector<std::string> before; // the subcommand and the option
    std::vector<std::string> after; // the rest of a run that would work
    std::string good; // a value the option takes
};

void PrintTo(const NumberOption& o, std::ostream* os) { *os << o.before[0] << " " << o.before[1]; }

class Numbers : public testing::TestWithParam<NumberOption> {};

// Only decimal digits: no sign, no spaces, no base prefix, no trailing text.
TEST_P(Numbers, OnlyDigitsAreANumber) {
    const auto& o = GetParam();
    const std::string badValues[] = {" 3", "3 ", "+3", "-3", "0x3", "3a", "", "1e1", "99999999999"};
    for (const auto& bad : badValues) {
        SCOPED_TRACE("value '" + bad + "'");
        auto args = o.before;
        args.push_back(bad);
        args.insert(args.end(), o.after.begin(), o.after.end());
        const auto r = RunCli(args);
        EXPECT_EQ(r.status, 2) << "'" << bad << "'";
        EXPECT_EQ(r.err.rfind("mosaikon-cli " + o.before[0] + ": ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find("usage: mosaikon-cli " + o.before[0]), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

// The same words with a good value are accepted, so the refusals above are
// about the number and nothing else.
TEST_P(Numbers, ADigitStringIsTaken) {
    const auto& o = GetParam();
    auto args = o.before;
    args.push_back(o.good);
    args.insert(args.end(), o.after.begin(), o.after.end());
    const auto r = RunCli(args);
    EXPECT_NE(r.status, 2) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    EveryNumberOption, Numbers,
    testing::Values(NumberOption{{"encode", "-v"}, {"-t", "matrix", "A"}, "07"},
                    NumberOption{{"encode", "-m"}, {"-t", "matrix", "A"}, "3"},
                    NumberOption{{"encode", "-s"}, {"-t", "bmp", "-o", "-", "A"}, "150"},
                    NumberOption{{"batch", "-s"}, {"/nonexistent", "/nonexistent"}, "33"},
                    NumberOption{{"batch", "-j"}, {"/nonexistent", "/nonexistent"}, "2"}),
    [](const testing::TestParamInfo<NumberOption>& tested) {
        return tested.param.before[0] + "_" + tested.param.before[1].substr(1); // encode_v
    });

TEST(Usage, HelpListsEveryOptionOnStandardOutput) {
    const struct {
        std::string command;
        std::vector<std::string> options;
    } commands[] = {
        {"encode", {"-l", "-v", "--strict", "-m", "-t", "-o", "-s", "-i", "-h, --help"}},
        {"batch", {"-s", "--replace-newline", "-j", "-h, --help"}},
        {"payload", {"--carrier", "-i", "-h, --help", "--FIELD"}},
    };
    for (const auto& c : commands) {
        for (const std::string help : {"-h", "--help"}) {
            SCOPED_TRACE(c.command + " " + help);
            const auto r = RunCli({c.command, help});
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(r.out.rfind("usage: mosaikon-cli " + c.command + " ", 0), 0u) << r.out;
            for (const auto& option : c.options)
                EXPECT_NE(r.out.find("  " + option), std::string::npos) << c.command << " " << option;
        }
    }
}

TEST(Usage, UnknownOptionIsNamed) {
    for (const std::string command : {"encode", "batch", "payload"}) {
        SCOPED_TRACE(command);
        const auto r = RunCli({command, "--bogus", "A"});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err.rfind("mosaikon-cli " + command + ": unknown option '--bogus'\n", 0), 0u) << r.err;
    }
    // A word that looks like a negative number is no text before "--" ...
    EXPECT_EQ(RunCli({"encode", "-t", "matrix", "-5"}).status, 2);
    // ... and is one after it.
    EXPECT_EQ(RunCli({"encode", "-t", "matrix", "--", "-5"}).status, 0);
}

TEST(Usage, MissingValueIsNamed) {
    const auto r = RunCli({"encode", "A", "-o"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind("mosaikon-cli encode: option '-o' needs a value\n", 0), 0u) << r.err;
}

TEST(TopLevel, HelpAndVersion) {
    const auto help = RunCli({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const std::string command : {"encode", "batch", "payload", "--version"})
        EXPECT_NE(help.out.find(command), std::string::npos) << command;

    const auto version = RunCli({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.err, "");
    EXPECT_EQ(version.out, std::string("mosaikon-cli ") + MOSAIKON_VERSION + "\n");
}

} // namespace
