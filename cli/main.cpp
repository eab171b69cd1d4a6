// mosaikon-cli: the suite's encoder, BMP writer, batch run and payloads from the shell.
#include "cli/Commands.h"
#include "cli/Console.h"
#include "platform/ProgramVersion.h"

#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include "platform/win/CommandLine.h"

#include <fcntl.h>
#include <io.h>
#include <vector>
#endif

namespace {

struct Subcommand {
    const char* name;
    // Takes the words after the command name, without a program name in front, and returns the
    // exit status of the process.
    int (*run)(int, char**);
    const char* summary;
};

// The dispatch in main and the list in PrintUsage both walk this table, so a new command needs
// only its entry here.
const Subcommand SUBCOMMANDS[] = {
    {"encode", cli::RunEncode, "encode a text as a QR Code symbol (matrix, terminal or BMP)"},
    {"batch", cli::RunBatch, "turn every line of a text file into a numbered BMP file"},
    {"payload", cli::RunPayload, "build an address-book, e-mail, bookmark or free-text payload"},
};

#ifdef _WIN32
constexpr const char* OUTPUT_NOTE =
    "Messages and terminal drawings are UTF-8: a console shows them as characters whatever\n"
    "its code page, files and pipes get the bytes.\n";
#else
constexpr const char* OUTPUT_NOTE = "Messages and terminal drawings are UTF-8.\n";
#endif

void PrintUsage(FILE* out) {
    cli::Printf(out, "usage: mosaikon-cli <command> [options]\n"
                     "       mosaikon-cli --help | --version\n\ncommands:\n");
    // Names are padded to eight columns; a longer one would push its summary out of line.
    for (const auto& s : SUBCOMMANDS) cli::Printf(out, "  %-8s %s\n", s.name, s.summary);
    cli::Printf(out, "\n'mosaikon-cli <command> --help' shows the options of a command.\n");
    cli::Write(out, OUTPUT_NOTE);
}

} // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    // Bytes in and out as they are, as on the other platforms: a BMP or a
    // CP932 text must not gain a CR before each LF, nor a message.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    std::vector<std::string> arguments = platform::win::CommandLineArguments();
    std::vector<char*> pointers;
    // The pointers are taken only once the vector is complete, and both vectors last until main
    // returns; the commands read the strings through argv.
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    // argv[argc] is null by the C rules, and argc below leaves this entry out.
    pointers.push_back(nullptr);
    // With an empty list the argc and argv of the C runtime stay in use.
    if (!arguments.empty()) {
        argc = static_cast<int>(arguments.size());
        argv = pointers.data();
    }
#endif
    if (argc < 2) {
        PrintUsage(stderr);
        return cli::EXIT_USAGE;
    }
    if (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
        PrintUsage(stdout);
        return cli::EXIT_OK;
    }
    if (!std::strcmp(argv[1], "--version")) {
        cli::Write(stdout, platform::VersionLine("mosaikon-cli"));
        return cli::EXIT_OK;
    }
    // 'payload free Hi' arrives at RunPayload as argc 2 with 'free' and 'Hi'.
    for (const auto& s : SUBCOMMANDS)
        if (!std::strcmp(argv[1], s.name)) return s.run(argc - 2, argv + 2);
    cli::Printf(stderr, "mosaikon-cli: unknown command '%s'\n", argv[1]);
    PrintUsage(stderr);
    return cli::EXIT_USAGE;
}
