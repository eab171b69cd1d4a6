// The command line of the subcommands: one option table per command, parsed
// by one parser, with one rule for numbers and a usage text made from the
// table, so that every command reads and explains its options alike.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// One option: its names ("-o", "-S,--module-size", "--strict"), the name of
// its value (empty for a flag) and its help; a help of several lines is
// written as several lines, an empty help leaves the option out of the usage.
struct OptionSpec {
    std::string_view names;
    std::string_view value;
    std::string_view help;
};

struct CommandSpec {
    std::string_view name; // "encode"
    std::string_view operands; // "[TEXT]", after the options in the synopsis
    std::string_view description; // before the options; may be empty
    std::vector<OptionSpec> options;
    std::string_view details; // after the options: operands, exit status
};

// The usage text: synopsis, description, one row per listed option, details.
std::string UsageText(const CommandSpec& command);

// Prints "mosaikon-cli NAME: PROBLEM" (when there is one) and the usage on
// standard error; returns the usage exit code.
int UsageError(const CommandSpec& command, const std::string& problem);

// A count or size: decimal digits only (no sign, no spaces), lo..hi.
std::optional<int> ParseNumber(std::string_view text, int lo, int hi);

class Args {
public:
    // False when the words do not fit the table; Problem() says why.
    bool Parse(const CommandSpec& command, int argc, char** argv);
    const std::string& Problem() const { return m_strProblem; }

    // An option by any of its names ("-s" or "--size").
    int Count(std::string_view name) const;
    bool Has(std::string_view name) const { return Count(name) > 0; }
    // The value given last.
    std::optional<std::string> Value(std::string_view name) const;
    // The operands in order; those after "--" too.
    const std::vector<std::string>& Operands() const { return m_operands; }
    // Whether "--" ended the options.
    bool SawSeparator() const { return m_bSeparator; }
    bool WantsHelp() const { return Has("--help"); }

private:
    struct Given {
        std::string key; // the option's first name
        std::vector<std::string> values; // a flag records one empty value per use
    };
    const Given* Find(std::string_view name) const;

    const CommandSpec* m_command = nullptr;
    std::vector<Given> m_given;
    std::vector<std::string> m_operands;
    bool m_bSeparator = false;
    std::string m_strProblem;
};

} // namespace cli
