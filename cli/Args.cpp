/*
 * Works from a command's option table in two directions: UsageText lays the table out as help, and
 * Parse reads the command line against it. Parse scans the raw words first, then runs a CLI11
 * parser built from the table, and last copies the results into m_given. Each entry there is keyed
 * by the option's first name, which is how Find, and through it Count and Value, accept any of the
 * names. When Parse fails, m_strProblem holds the reason and m_given stays empty.
 */
#include "cli/Args.h"

#include "cli/Commands.h"
#include "cli/Console.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>

namespace cli {

namespace {

// The names of an option, split at the commas.
std::vector<std::string_view> NamesOf(const OptionSpec& option) {
    std::vector<std::string_view> names;
    std::string_view rest = option.names;
    while (!rest.empty()) {
        // "-S,--module-size" gives "-S" and then "--module-size". An empty string gives no names
        // at all, so an option needs at least one name for the front() calls elsewhere.
        const size_t comma = rest.find(',');
        names.push_back(rest.substr(0, comma));
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return names;
}

// Compares whole names only: a value joined to the name, as in "--size=5", does not match.
const OptionSpec* OptionNamed(const CommandSpec& command, std::string_view name) {
    for (const auto& option : command.options)
        for (auto n : NamesOf(option))
            if (n == name) return &option;
    return nullptr;
}

// "-l LEVEL" or "-S, --module-size N".
std::string RowName(const OptionSpec& option) {
    std::string row;
    for (auto n : NamesOf(option)) row += (row.empty() ? "" : ", ") + std::string(n);
    if (!option.value.empty()) row += " " + std::string(option.value);
    return row;
}

// "[-l LEVEL]" in the synopsis, with the option's first name.
std::string SynopsisItem(const OptionSpec& option) {
    std::string item = "[" + std::string(NamesOf(option).front());
    if (!option.value.empty()) item += " " + std::string(option.value);
    return item + "]";
}

constexpr size_t USAGE_WIDTH = 100;

} // namespace

std::string UsageText(const CommandSpec& command) {
    const std::string lead = "usage: mosaikon-cli " + std::string(command.name);
    std::string text = lead, line = lead;
    // text collects everything while line holds only the current output line, to measure it. The 1
    // is the space before the item: at width 100, a line of 95 takes an item of 4 but wraps one of
    // 5. Items are never split, and continuation lines are indented to start below the first item.
    auto add = [&](const std::string& item) {
        if (line.size() + 1 + item.size() > USAGE_WIDTH) {
            text += "\n" + std::string(lead.size(), ' ');
            line.assign(lead.size(), ' ');
        }
        text += " " + item;
        line += " " + item;
    };
    for (const auto& option : command.options)
        if (!option.help.empty()) add(SynopsisItem(option));
    if (!command.operands.empty()) add(std::string(command.operands));
    text += "\n";
    if (!command.description.empty()) text += "\n" + std::string(command.description);

    // The help column comes from the widest listed name. The 4 added is two spaces of indent and
    // at least two of gap: "-S, --module-size N" has 19 characters, so help starts after 23.
    size_t column = 0;
    for (const auto& option : command.options)
        if (!option.help.empty()) column = std::max(column, RowName(option).size());
    column += 4;
    text += "\noptions:\n";
    for (const auto& option : command.options) {
        if (option.help.empty()) continue;
        std::string row = "  " + RowName(option);
        std::string_view help = option.help;
        while (true) {
            const size_t end = help.find('\n');
            row.resize(column, ' ');
            text += row + std::string(help.substr(0, end)) + "\n";
            if (end == std::string_view::npos) break;
            help.remove_prefix(end + 1);
            // Further help lines have no name; the resize then pads the empty row to the help
            // column.
            row.clear();
        }
    }
    if (!command.details.empty()) text += "\n" + std::string(command.details);
    return text;
}

int UsageError(const CommandSpec& command, const std::string& problem) {
    // The name is a string_view and need not end in a zero byte, hence the explicit length.
    if (!problem.empty())
        cli::Printf(stderr, "mosaikon-cli %.*s: %s\n", static_cast<int>(command.name.size()),
                    command.name.data(), problem.c_str());
    cli::Write(stderr, UsageText(command));
    return EXIT_USAGE;
}

std::optional<int> ParseNumber(std::string_view text, int lo, int hi) {
    // Nine digits reach at most 999999999, which fits a 32-bit int, so the sum below cannot
    // overflow. Leading zeros count towards the nine.
    if (text.empty() || text.size() > 9) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < lo || value > hi) return std::nullopt;
    return value;
}

bool Args::Parse(const CommandSpec& command, int argc, char** argv) {
    // Only the pointer is kept, and Find reads the table through it later, so the command must
    // outlive the use of this object.
    m_command = &command;
    m_given.clear();
    m_operands.clear();
    m_bSeparator = false;
    m_strProblem.clear();

    // The parser takes "-5" for an operand; before "--" we call it an
    // unknown option, so that a mistyped option never becomes the text.
    for (int i = 0; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (word == "--") {
            m_bSeparator = true;
            break;
        }
        if (const OptionSpec* option = OptionNamed(command, word)) {
            // Skips the option's value, so that a negative number given as a value is not refused
            // below, nor a "--" there taken for the separator.
            if (!option->value.empty()) ++i;
            continue;
        }
        if (word.size() > 1 && word[0] == '-' && word[1] >= '0' && word[1] <= '9') {
            m_strProblem = "unknown option '" + std::string(word) + "'";
            return false;
        }
    }

    CLI::App app;
    // Without a name this removes CLI11's built-in help flag, leaving "--help" to be an ordinary
    // option of the table.
    app.set_help_flag();
    // Unknown options end up in remaining() instead of throwing, so that the message further down
    // is ours.
    app.allow_extras(true);
    // The parser's Windows default would read "/x" as an option: on every
    // platform options start with '-', and "/tmp/a.txt" is a file.
    app.allow_windows_style_options(false);
    // Runs parallel to command.options: the same index finds the table row and its parser option.
    std::vector<CLI::Option*> registered;
    for (const auto& option : command.options) {
        const std::string names(option.names);
        // An option takes one value per use, so the word after it stays an operand, and repeated
        // uses collect all their values.
        registered.push_back(
            option.value.empty()
                ? app.add_flag(names)
                : app.add_option(names)->expected(1)->allow_extra_args(false)->multi_option_policy(
                      CLI::MultiOptionPolicy::TakeAll));
    }
    app.add_option("operands", m_operands);

    std::vector<std::string> words;
    for (int i = argc - 1; i >= 0; --i) words.emplace_back(argv[i]); // the parser takes them reversed
    // ArgumentMismatch is itself a ParseError, so its handler has to come first.
    try {
        app.parse(words);
    } catch (const CLI::ArgumentMismatch&) {
        // Only an option at the end can lack its value: the parser takes the
        // next word as the value whatever it looks like.
        m_strProblem = "option '" + std::string(argc ? argv[argc - 1] : "") + "' needs a value";
        return false;
    } catch (const CLI::ParseError& e) {
        m_strProblem = e.what();
        return false;
    }
    for (const auto& extra : app.remaining()) {
        if (extra == "--") continue;
        m_strProblem = "unknown option '" + extra + "'";
        return false;
    }
    for (size_t k = 0; k < command.options.size(); ++k) {
        const CLI::Option* option = registered[k];
        // Options not given get no entry, which Count reports as 0 and Value as nullopt.
        if (!option->count()) continue;
        Given given{std::string(NamesOf(command.options[k]).front()), {}};
        // A flag used three times gets three empty strings, so that Count can take the number of
        // values for flags and valued options alike.
        if (command.options[k].value.empty())
            given.values.assign(option->count(), std::string());
        else
            given.values = option->results();
        m_given.push_back(std::move(given));
    }
    return true;
}

const Args::Given* Args::Find(std::string_view name) const {
    // Before the first Parse there is no table, and every lookup finds nothing.
    const OptionSpec* option = m_command ? OptionNamed(*m_command, name) : nullptr;
    if (!option) return nullptr;
    const std::string_view key = NamesOf(*option).front();
    for (const auto& given : m_given)
        if (given.key == key) return &given;
    return nullptr;
}

int Args::Count(std::string_view name) const {
    const Given* given = Find(name);
    return given ? static_cast<int>(given->values.size()) : 0;
}

std::optional<std::string> Args::Value(std::string_view name) const {
    const Given* given = Find(name);
    if (!given || given->values.empty()) return std::nullopt;
    // After "-s 3 -s 5" this is "5", while Count gives 2.
    return given->values.back();
}

} // namespace cli
