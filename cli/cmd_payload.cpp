// mosaikon-cli payload: the wizard's payloads from the shell.
#include "cli/Args.h"
#include "cli/Commands.h"
#include "cli/Console.h"

#include "payload/Payload.h"
#include "platform/Files.h"
#include "platform/TextCodec.h"

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using payload::Carrier;
using payload::PayloadKind;

// The field options of every kind; each kind takes its own (see Kinds()).
const cli::CommandSpec& PayloadCommand() {
    // Built on the first call and shared by the parser, the help text and the usage errors, so
    // they cannot disagree. An entry with an empty value column takes no value; ParseWords uses
    // that to pass over help.
    static const cli::CommandSpec command = {
        "payload",
        "address|mail|bookmark|free [ARGUMENT]",
        "Writes the payload text (CP932 bytes, no trailing newline) to standard output.\n"
        "ARGUMENT is the wizard's wire form, in UTF-8 (converted to CP932): the fields joined\n"
        "by the four characters \\r\\n (backslash r backslash n), spaces optionally as %20.\n"
        "  address   name, kana, tel1, tel2, mail1, mail2, memo\n"
        "  mail      to, subject, body\n"
        "  bookmark  title, url\n"
        "  free      the text; each \\r\\n becomes a line break\n",
        {
            {"--carrier", "docomo|au|vodafone",
             "dialect of address and mail (default docomo);\n"
             "not accepted for bookmark and free"},
            {"-i", "FILE|-",
             "read ARGUMENT from FILE (- standard input) as raw\n"
             "bytes, unchanged (no UTF-8 conversion)"},
            {"-h,--help", "", "this text"},
            {"--name", "VALUE", ""},
            {"--kana", "VALUE", ""},
            {"--tel1", "VALUE", ""},
            {"--tel2", "VALUE", ""},
            {"--mail1", "VALUE", ""},
            {"--mail2", "VALUE", ""},
            {"--memo", "VALUE", ""},
            {"--to", "VALUE", ""},
            {"--subject", "VALUE", ""},
            {"--body", "VALUE", ""},
            {"--title", "VALUE", ""},
            {"--url", "VALUE", ""},
        },
        "  --FIELD VALUE     instead of ARGUMENT, give fields one by one (UTF-8);\n"
        "                    FIELD is one of the names listed above for the kind\n"
        "  --                the next word is ARGUMENT even if it starts with -\n"
        "\n"
        "exit status: 0 written, 1 empty free text or I/O error, 2 usage error\n"
        "example: mosaikon-cli payload address --carrier au 'Taro\\r\\n\\r\\n110\\r\\n\\r\\n\\r\\n\\r\\n'\n",
    };
    return command;
}

struct KindInfo {
    const char* name;
    PayloadKind kind;
    // The position here is the position in the joined argument, so reordering a list changes which
    // value lands in which field. An empty list means the kind takes no field options.
    std::vector<std::string_view> fields; // the field option names, in arrival order
};

const std::vector<KindInfo>& Kinds() {
    // FindKind hands out pointers into this vector and Options keeps one, so it must outlive the
    // call and stay unchanged.
    static const std::vector<KindInfo> kinds = {
        {"address", PayloadKind::AddressBook, {"name", "kana", "tel1", "tel2", "mail1", "mail2", "memo"}},
        {"mail", PayloadKind::Mail, {"to", "subject", "body"}},
        {"bookmark", PayloadKind::Bookmark, {"title", "url"}},
        {"free", PayloadKind::FreeText, {}},
    };
    return kinds;
}

const KindInfo* FindKind(std::string_view name) {
    for (const auto& k : Kinds())
        if (name == k.name) return &k;
    return nullptr;
}

std::optional<Carrier> ParseCarrier(std::string_view name) {
    if (name == "docomo") return Carrier::DoCoMo;
    if (name == "au") return Carrier::Au;
    if (name == "vodafone") return Carrier::Vodafone;
    return std::nullopt;
}

int PayloadUsageError(const std::string& message) { return cli::UsageError(PayloadCommand(), message); }

// Far more than any payload needs; an endless input (a device, a pipe that
// never ends) stops here instead of exhausting memory.
constexpr std::size_t MAX_INPUT_BYTES = platform::MAX_WHOLE_FILE_READ;

struct Options {
    const KindInfo* kind = nullptr;
    std::optional<std::string> carrier;
    std::optional<std::string> inputFile;
    std::optional<std::string> argument;
    // Filled in the order of the option table, not of the command line; JoinFields puts the values
    // in place by name.
    std::vector<std::pair<std::string, std::string>> fieldOptions; // (name, UTF-8 value)
};

// Fills options; an error message when the words do not parse.
std::optional<std::string> ParseWords(int argc, char** argv, Options& o, bool& help) {
    cli::Args args;
    if (!args.Parse(PayloadCommand(), argc, argv)) return args.Problem();
    // Help is settled before the operand checks, so a missing kind is no error then. o.kind stays
    // null in that case.
    if (args.WantsHelp()) {
        help = true;
        return std::nullopt;
    }
    for (const auto& option : PayloadCommand().options) {
        if (option.value.empty()) continue;
        // Strips the leading dashes: '--carrier' becomes 'carrier' and '-i' becomes 'i'. This
        // suits entries with a single spelling; '-h,--help' was skipped above for its empty value
        // column.
        const std::string name(option.names.substr(option.names.find_first_not_of('-')));
        const int count = args.Count(option.names);
        // A repeated option is refused, so no value silently wins over another.
        if (count > 1) return "'" + std::string(option.names) + "' given twice";
        if (!count) continue;
        const std::string value = *args.Value(option.names);
        if (name == "carrier")
            o.carrier = value;
        else if (name == "i")
            o.inputFile = value;
        else
            o.fieldOptions.emplace_back(name, value);
    }
    const auto& positional = args.Operands();
    if (positional.empty()) return "missing kind (address, mail, bookmark or free)";
    o.kind = FindKind(positional[0]);
    if (!o.kind) return "unknown kind '" + positional[0] + "'";
    if (positional.size() > 2) return "too many arguments (quote ARGUMENT as one word)";
    // An empty word still counts as given: '' sets argument to an empty string, which differs from
    // leaving it out.
    if (positional.size() == 2) o.argument = positional[1];
    return std::nullopt;
}

// The argument joined from the field options, in arrival order.
std::optional<std::string> JoinFields(const Options& o, std::string& error) {
    const auto& names = o.kind->fields;
    std::vector<std::optional<std::string>> values(names.size());
    // Each value goes to the slot of its name, so the order of the options does not matter. A name
    // the kind does not list is an error: '--body' with bookmark runs off the end of names, and
    // with free, whose list is empty, any field option does.
    for (const auto& [name, value] : o.fieldOptions) {
        std::size_t at = 0;
        while (at < names.size() && names[at] != name) ++at;
        if (at == names.size()) {
            error = "unknown option '--" + name + "' for " + o.kind->name;
            return std::nullopt;
        }
        if (values[at]) {
            error = "'--" + name + "' given twice";
            return std::nullopt;
        }
        values[at] = value;
    }
    std::string joined;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Separators go in for absent fields too, so that a value keeps its position. For mail
        // with just '--subject Hi' the result is an empty field, a separator, Hi, a separator and
        // another empty field.
        if (i) joined += payload::FIELD_SEPARATOR;
        joined += values[i].value_or("");
    }
    return joined;
}

} // namespace

int cli::RunPayload(int argc, char** argv) {
    Options o;
    bool help = false;
    if (auto error = ParseWords(argc, argv, o, help)) return PayloadUsageError(*error);
    // Must come before any use of o.kind, which is null when ParseWords stops for help. Without
    // help, a successful parse has set it.
    if (help) {
        cli::Write(stdout, cli::UsageText(PayloadCommand()));
        return EXIT_OK;
    }

    Carrier carrier = Carrier::DoCoMo;
    if (o.carrier) {
        if (o.kind->kind != PayloadKind::AddressBook && o.kind->kind != PayloadKind::Mail)
            return PayloadUsageError(std::string("--carrier is only for address and mail, not ") +
                                     o.kind->name);
        auto parsed = ParseCarrier(*o.carrier);
        if (!parsed)
            return PayloadUsageError("unknown carrier '" + *o.carrier + "' (docomo, au or vodafone)");
        carrier = *parsed;
    }

    // Counts sources, not words: several field options are one source. Exactly one source must
    // remain, which lets the chain below end in a plain else for the field options.
    int sources = (o.argument ? 1 : 0) + (o.inputFile ? 1 : 0) + (o.fieldOptions.empty() ? 0 : 1);
    if (sources == 0) return PayloadUsageError("missing ARGUMENT (or -i FILE, or field options)");
    if (sources > 1) return PayloadUsageError("give only one of ARGUMENT, -i FILE and field options");

    std::string argument; // CP932
    if (o.inputFile) {
        // Input read here is taken as CP932 already, so this branch skips the conversion that the
        // other two make.
        std::optional<std::string> read = *o.inputFile == "-"
                                              ? platform::ReadStandardInput(MAX_INPUT_BYTES)
                                              : platform::ReadWholeFile(*o.inputFile, MAX_INPUT_BYTES);
        // errno is looked at right after the read, before a later call can overwrite it; EFBIG
        // marks input over the limit and gets its own message.
        const bool tooLong = !read && errno == EFBIG;
        if (read) argument = std::move(*read);
        if (!read && !tooLong) {
            cli::Printf(stderr, "mosaikon-cli payload: cannot read '%s'\n", o.inputFile->c_str());
            return EXIT_FAILURE_;
        }
        if (tooLong) {
            cli::Printf(stderr, "mosaikon-cli payload: '%s' is longer than %zu bytes\n", o.inputFile->c_str(),
                        MAX_INPUT_BYTES);
            return EXIT_FAILURE_;
        }
    } else if (o.argument) {
        argument = platform::NativeToCp932(*o.argument);
    } else {
        std::string error;
        auto joined = JoinFields(o, error);
        if (!joined) return PayloadUsageError(error);
        argument = platform::NativeToCp932(*joined);
    }

    auto text = payload::BuildPayload(o.kind->kind, carrier, argument);
    if (!text) {
        // The message is passed with its length through %.*s, so it needs no terminating zero; the
        // precision must be an int, hence the cast.
        cli::Printf(stderr, "mosaikon-cli payload: %.*s (the free text is empty)\n",
                    static_cast<int>(payload::EMPTY_FREE_TEXT_MESSAGE_UTF8.size()),
                    payload::EMPTY_FREE_TEXT_MESSAGE_UTF8.data());
        return EXIT_FAILURE_;
    }
    // Written with fwrite, not cli::Write, because the payload is CP932 and cli::Write treats text
    // for a Windows console as UTF-8. The flush belongs to the check: a failed write may show only
    // when the buffer is emptied.
    if (std::fwrite(text->data(), 1, text->size(), stdout) != text->size() || std::fflush(stdout) != 0) {
        cli::Printf(stderr, "mosaikon-cli payload: cannot write to standard output\n");
        return EXIT_FAILURE_;
    }
    return EXIT_OK;
}
