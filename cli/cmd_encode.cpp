// mosaikon-cli encode: one text to a symbol, printed as a 0/1 matrix, drawn for
// a terminal, or written as a BMP, PNG, SVG or EPS file.
#include "cli/Args.h"
#include "cli/Commands.h"
#include "cli/Console.h"

#include "app/SymbolState.h"
#include "encoder/QRcodeEncoder.h"
#include "image/MonoBitmap.h"
#include "image/PictureFormat.h"
#include "image/SymbolImage.h"
#include "image/TerminalPicture.h"
#include "platform/Files.h"
#include "platform/Settings.h"
#include "platform/SettingsSchema.h"
#include "platform/TextCodec.h"
#include "platform/TextNotice.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace {

// Decides which branch of Render makes the output and, through OUTPUT_RULES, which options are
// accepted.
enum class Output { Matrix, Terminal, File };

// What -t names: a file format of the registry or one of these.
struct OutputType {
    // Serves both for matching -t and for messages, such as the one asking for -o FILE.
    const char* name;
    Output output;
    // Has a meaning only with Output::Terminal; the other kinds leave it value-initialised.
    image::TerminalStyle terminal;
    // Points at the registry's own entry and is null for screen types, so IsFile has to be tested
    // before it is followed.
    const image::OutputFormat* format; // of a file
};

// The order is the order in messages, and TypeNames puts " or " in front of whichever entry is
// last.
constexpr OutputType SCREEN_TYPES[] = {
    {"utf8", Output::Terminal, image::TerminalStyle::HalfBlocks, nullptr},
    {"utf8i", Output::Terminal, image::TerminalStyle::InvertedHalfBlocks, nullptr},
    {"ansi", Output::Terminal, image::TerminalStyle::AnsiColours, nullptr},
    {"ascii", Output::Terminal, image::TerminalStyle::Ascii, nullptr},
    {"matrix", Output::Matrix, {}, nullptr},
};

// The formats one symbol is written in; the label sheet is the batch run's.
bool IsSymbolFile(const image::OutputFormat& format) { return format.file.has_value(); }

// The file formats are joined with a comma even before their last name, because the list goes on
// with the screen types. It therefore has a single "or" and ends in "utf8, utf8i, ansi, ascii or
// matrix".
std::string TypeNames() {
    std::string names = image::OutputFormatNames(IsSymbolFile, ", ", ", ");
    // Going by reference matters: the address of t is compared with that of the last element, and
    // a copy would never match.
    for (const auto& t : SCREEN_TYPES)
        names += std::string(&t == &SCREEN_TYPES[std::size(SCREEN_TYPES) - 1] ? " or " : ", ") + t.name;
    return names;
}

// Built at start-up and copied into ENCODE, so it has to stay above that table.
const std::string TYPE_HELP = image::OutputFormatNames(IsSymbolFile, ", ", ", ") +
                              ": files (with -o; the default follows its extension);\n"
                              "utf8: half blocks for a light terminal (the default), utf8i: inverted for a\n"
                              "dark one, ansi: background colours, ascii: ## and spaces;\n"
                              "matrix: one line of 0/1 per row";

// Options are looked up below by the spellings given here, with --module-size asked for as -S. The
// limits in the texts are typed by hand and have to follow the constants that the Parse functions
// check against.
const cli::CommandSpec ENCODE = {
    "encode",
    "[TEXT]",
    "",
    {
        {"-l", "LEVEL", "error-correction level L, M, Q or H (default L)"},
        {"-v", "N", "version 1-40; grows when the text needs more, unless --strict"},
        {"--strict", "", "keep the version given by -v"},
        {"-m", "MASK", "force mask 0-7 (default: the lowest penalty)"},
        {"-t", "TYPE", TYPE_HELP},
        {"-o", "FILE", "write to FILE ('-': standard output); a name without extension is a BMP"},
        {"-s", "N",
         "BMP side in pixels, at least the symbol's modules + 8, at most 300\n"
         "(default: BmpSize of Mosaikon.ini, else 150)"},
        {"-S,--module-size", "N",
         "every module N x N pixels, 1-128 (PNG, SVG, EPS default 4; BMP instead of -s)"},
        {"--margin", "M", "quiet zone of M modules, 0-64 (default 4; not with -s)"},
        {"--foreground", "RRGGBB[AA]", "colour of the dark modules (PNG, SVG, EPS; default 000000)"},
        {"--background", "RRGGBB[AA]", "colour of the light ones; 00 alpha: transparent (default ffffff)"},
        {"--dpi", "N", "physical resolution written into a PNG, 1-100000"},
        {"-i", "FILE", "read the text from FILE ('-': standard input), raw bytes unless --input-encoding"},
        {"--input-encoding", "ENC",
         "cp932 (the bytes as they are, the default), utf-8 (converted to CP932), or auto:\n"
         "UTF-8 when the input has a byte-order mark or is UTF-8 with a kana or kanji"},
        {"--eci", "",
         "mark a CP932 symbol as Shift JIS too (ECI 000020), for readers that\n"
         "take its bytes for Latin-1 (half-width katakana, NEC and IBM characters)"},
        {"-h,--help", "", "this text"},
    },
    "TEXT is UTF-8, converted to CP932 (kept as UTF-8 where CP932 lacks a character);\n"
    "a symbol of such a UTF-8 text says so (ECI 000026) and has no kanji segments.\n"
    "after -- it may start with '-'. Without TEXT and -i the text comes from standard input\n"
    "when that is not a terminal.\n"
    "\n"
    "exit status: 0 written, 1 the text gives no symbol, the side is too small, or a file error,\n"
    "             2 usage error\n",
};

// Inputs beyond this cannot fit any symbol; reading stops there.
constexpr size_t MAX_INPUT_BYTES = 64u << 20;

// Returns the usage exit code, so a caller can report and leave in one statement; the same holds
// for Fail with code 1.
int Usage(const std::string& problem) { return cli::UsageError(ENCODE, problem); }

int Fail(const std::string& message) {
    cli::Printf(stderr, "mosaikon-cli encode: %s\n", message.c_str());
    return cli::EXIT_FAILURE_;
}

// The registry is searched first, so a file format would win over a screen type of the same name.
// A format that has no single-file kind, such as the batch run's label sheet, is skipped and ends
// as an unknown name.
std::optional<OutputType> TypeNamed(std::string_view name) {
    if (const image::OutputFormat* f = image::OutputFormatNamed(name); f && IsSymbolFile(*f))
        return OutputType{f->name, Output::File, {}, f};
    for (const auto& t : SCREEN_TYPES)
        if (name == t.name) return t;
    return std::nullopt;
}

// What the command line asks for, before anything is read or encoded.
struct EncodeRequest {
    // The starting values mean "not given": version 0 leaves the choice to the encoder and mask -1
    // forces none. The size needs -1 because 0 is a number -s accepts.
    int level = CQRcodeEncoder::LEVEL_L, version = 0, mask = -1, size = -1;
    bool strict = false, eci = false;
    std::string output, input, encoding = "cp932";
    // Empty until CheckCombinations settles it; IsFile, IsBmp and the output rules dereference it
    // and may be used only after that.
    std::optional<OutputType> type;
    // Set from the operand while parsing, otherwise by ReadText.
    std::optional<platform::KeptText> text;
    image::PictureStyle style;
    // The style has usable defaults, so its values cannot show whether an option was typed; these
    // flags can, and the output rules depend on them.
    bool moduleSizeGiven = false, marginGiven = false, styleGiven = false;
    // inputNamed is true for "-i -" as well, which lets ReadText tell standard input that was
    // asked for from standard input used as a fallback.
    bool inputNamed = false, encodingGiven = false;

    // No -o and "-o -" both go to standard output, but they are not equal everywhere: a file type
    // insists on the explicit "-".
    bool ToStdout() const { return output.empty() || output == "-"; }
    bool IsFile() const { return type->output == Output::File; }
    bool IsBmp() const { return IsFile() && type->format->file == image::FileFormat::Bmp; }
};

// The symbol's options: level, version, mask.
int ParseSymbolOptions(const cli::Args& args, EncodeRequest& r) {
    r.strict = args.Has("--strict");
    // The position in "LMQH" is the level number, so q becomes Q and gives 2. EncodeText indexes
    // the same string to get the letter back, so the two have to keep the same order.
    if (auto v = args.Value("-l")) {
        const char* levels = "LMQH";
        const char* at =
            v->size() == 1 ? std::strchr(levels, std::toupper(static_cast<unsigned char>((*v)[0]))) : nullptr;
        // strchr also finds the terminating null of the list, so a match on that is refused along
        // with no match.
        if (!at || !*at) return Usage("-l takes L, M, Q or H");
        r.level = static_cast<int>(at - levels);
    }
    if (auto v = args.Value("-v")) {
        const auto n = cli::ParseNumber(*v, 1, CQRcodeEncoder::MAX_VERSION);
        if (!n) return Usage("-v takes a version from 1 to 40");
        r.version = *n;
    }
    if (auto v = args.Value("-m")) {
        const auto n = cli::ParseNumber(*v, 0, 7);
        if (!n) return Usage("-m takes a mask from 0 to 7");
        r.mask = *n;
    }
    return cli::EXIT_OK;
}

// The picture's options: sizes, margin, colours, resolution.
int ParsePictureOptions(const cli::Args& args, EncodeRequest& r) {
    // Only the general range is checked here. Whether the side is large enough depends on the
    // symbol's version, which is known after encoding, so FileBytes decides that.
    if (auto v = args.Value("-s")) {
        const auto n =
            cli::ParseNumber(*v, platform::settings::BMP_MIN_SIZE, platform::settings::BMP_MAX_SIZE);
        if (!n) return Usage("-s takes a pixel size from 0 to 300");
        r.size = *n;
    }
    if (auto v = args.Value("-S")) {
        const auto n = cli::ParseNumber(*v, 1, image::MAX_MODULE_SIZE);
        if (!n) return Usage("-S takes a module size from 1 to " + std::to_string(image::MAX_MODULE_SIZE));
        r.style.moduleSize = *n;
        r.moduleSizeGiven = true;
    }
    if (auto v = args.Value("--margin")) {
        const auto n = cli::ParseNumber(*v, 0, image::MAX_MARGIN);
        if (!n)
            return Usage("--margin takes a number of modules from 0 to " + std::to_string(image::MAX_MARGIN));
        r.style.margin = *n;
        r.marginGiven = true;
    }
    for (const char* name : {"--foreground", "--background"}) {
        if (auto v = args.Value(name)) {
            const auto colour = image::ParseColour(*v);
            if (!colour) return Usage(std::string(name) + " takes RRGGBB or RRGGBBAA in hexadecimal");
            (name[2] == 'f' ? r.style.foreground : r.style.background) = *colour;
            r.styleGiven = true;
        }
    }
    // No flag is needed for this one: the lowest value accepted is 1, so a nonzero dpi means the
    // option was given.
    if (auto v = args.Value("--dpi")) {
        const auto n = cli::ParseNumber(*v, 1, image::MAX_DPI);
        if (!n) return Usage("--dpi takes a resolution from 1 to " + std::to_string(image::MAX_DPI));
        r.style.dpi = *n;
    }
    return cli::EXIT_OK;
}

// Where the text comes from and where the symbol goes.
int ParseInputOutput(const cli::Args& args, EncodeRequest& r) {
    if (auto v = args.Value("-t")) {
        r.type = TypeNamed(*v);
        if (!r.type) return Usage("-t takes " + TypeNames());
    }
    if (auto v = args.Value("-o")) {
        // An empty name is refused because an empty output stands for "no -o" in the rest of the
        // code; -i below has the same reason.
        if (v->empty()) return Usage("-o takes a file name, or - for standard output");
        r.output = *v;
    }
    if (auto v = args.Value("-i")) {
        if (v->empty()) return Usage("-i takes a file name or -");
        r.input = *v;
        r.inputNamed = true;
    }
    if (auto v = args.Value("--input-encoding")) {
        if (*v != "auto" && *v != "cp932" && *v != "utf-8")
            return Usage("--input-encoding takes auto, cp932 or utf-8");
        r.encoding = *v;
        r.encodingGiven = true;
    }
    r.eci = args.Has("--eci");
    const auto& operands = args.Operands();
    // After -- a text is required, so a script whose text is missing after it gets an error and
    // does not fall through to standard input.
    if (args.SawSeparator() && operands.size() != 1) return Usage("give one TEXT after --");
    if (operands.size() > 1) return Usage("give one TEXT (quote it when it has spaces)");
    // The operand arrives in the platform's native encoding, and the result records whether it was
    // kept as UTF-8.
    if (operands.size() == 1) r.text = platform::TextFromNative(operands.front());
    return cli::EXIT_OK;
}

// The values of the options, each checked on its own; the first wrong one is said.
int ParseOptions(const cli::Args& args, EncodeRequest& r) {
    // Each step runs only if the one before it succeeded, so one message is printed even when
    // several options are wrong.
    int status = ParseSymbolOptions(args, r);
    if (status == cli::EXIT_OK) status = ParsePictureOptions(args, r);
    if (status == cli::EXIT_OK) status = ParseInputOutput(args, r);
    return status;
}

// An option combination that is refused, in the order they are checked.
struct Rule {
    // A plain function pointer; the lambdas in the tables capture nothing, so they convert to it
    // and the tables can be constexpr.
    bool (*refused)(const EncodeRequest&);
    const char* problem;
};

// Kept apart from the output rules because these do not need the type and run before it is
// settled.
constexpr Rule INPUT_RULES[] = {
    {[](const EncodeRequest& r) { return r.text && !r.input.empty(); }, "give either TEXT or -i, not both"},
    {[](const EncodeRequest& r) { return r.text && r.encodingGiven; },
     "--input-encoding applies to -i and standard input"},
};

// These follow r.type without testing it, so they may run only once a type is chosen. The first
// match is the one reported: -s 100 -S 4 for a PNG is refused for -s not being BMP, and for a BMP
// because both are given.
constexpr Rule OUTPUT_RULES[] = {
    {[](const EncodeRequest& r) { return r.size >= 0 && !r.IsBmp(); }, "-s applies to BMP output only"},
    {[](const EncodeRequest& r) { return r.size >= 0 && r.moduleSizeGiven; },
     "give either -s or -S, not both"},
    {[](const EncodeRequest& r) { return r.moduleSizeGiven && !r.IsFile(); },
     "-S applies to file output only"},
    {[](const EncodeRequest& r) {
         // A BMP without -S is fitted to a side in pixels, so a margin in modules has no place in
         // it: --margin 2 for a BMP is refused, --margin 2 with -S 3 passes.
         return r.marginGiven && (r.type->output == Output::Matrix || (r.IsBmp() && !r.moduleSizeGiven));
     },
     "--margin applies to pictures drawn at whole modules (with -S for BMP)"},
    {[](const EncodeRequest& r) { return r.styleGiven && !(r.IsFile() && r.type->format->colours); },
     "--foreground and --background apply to PNG, SVG and EPS"},
    {[](const EncodeRequest& r) { return r.style.dpi && !(r.IsFile() && r.type->format->dpi); },
     "--dpi applies to PNG only"},
};

// The array's length is deduced, so a rule can be added to either table without a count to update.
template <size_t N>
int CheckRules(const Rule (&rules)[N], const EncodeRequest& r) {
    for (const Rule& rule : rules)
        if (rule.refused(r)) return Usage(rule.problem);
    return cli::EXIT_OK;
}

// The type from -t, else from the output file's name, else the terminal's;
// then the options against it.
int CheckCombinations(EncodeRequest& r) {
    // Comes first so that a conflict about the input is reported before any trouble with the
    // output's type.
    if (const int status = CheckRules(INPUT_RULES, r); status != cli::EXIT_OK) return status;
    // An explicit -t wins over the file's extension. With "-o -" there is no name to go by, so the
    // type falls to utf8 below.
    if (!r.type && !r.ToStdout()) {
        // A name without an extension is a BMP.
        const auto format =
            image::HasExtension(r.output) ? image::FileFormatOfPath(r.output) : image::FileFormat::Bmp;
        if (!format) return Usage("cannot tell the type from the name " + r.output + "; give -t");
        r.type = TypeNamed(image::OutputFormatOf(*format).name);
    }
    if (!r.type) r.type = TypeNamed("utf8");
    // Only -t can lead here, since a type taken from a name implies an output. It keeps "-t png"
    // alone from sending binary data to the screen.
    if (r.IsFile() && r.output.empty())
        return Usage(std::string("-t ") + r.type->name + " needs -o FILE (or -o - for standard output)");
    return CheckRules(OUTPUT_RULES, r);
}

// ParseInputOutput lets three names through, so whatever is neither utf-8 nor auto is cp932.
platform::InputEncoding InputEncodingNamed(const std::string& name) {
    return name == "utf-8"  ? platform::InputEncoding::Utf8
           : name == "auto" ? platform::InputEncoding::Auto
                            : platform::InputEncoding::Cp932;
}

// The text from -i or standard input when no TEXT was given.
int ReadText(EncodeRequest& r) {
    // With a terminal as standard input the program would sit waiting for typing, so that is
    // reported as a missing text; "-i -" still reads from the terminal.
    if (!r.text && r.input.empty()) {
        if (cli::IsTerminal(stdin)) return Usage("no text given");
        r.input = "-";
    }
    if (!r.text) {
        // Both readers are given the limit, and an input beyond it is recognised by errno being
        // EFBIG. No call that could change errno may come between the read and that test.
        std::optional<std::string> bytes = r.input == "-" ? platform::ReadStandardInput(MAX_INPUT_BYTES)
                                                          : platform::ReadWholeFile(r.input, MAX_INPUT_BYTES);
        if (!bytes && errno == EFBIG) return Fail("the text is too long for a symbol");
        if (!bytes) return Fail("cannot read " + r.input + ": " + platform::LastFileErrorText());
        // Nothing on standard input that nobody named is no text at all.
        if (bytes->empty() && !r.inputNamed) return Usage("no text given");
        std::string problem;
        // The bytes are moved out, so only the returned text may be used from here on.
        std::optional<platform::InputText> read =
            platform::TextOfInput(std::move(*bytes), InputEncodingNamed(r.encoding), &problem);
        if (!read) return Fail(problem);
        r.text = std::move(read->text);
    }
    // Reached with an empty operand or an empty input named by -i; this gives 1, while empty
    // standard input that nobody named gave 2 above.
    if (r.text->bytes.empty()) return Fail("the text is empty");
    // An operand has not passed through the limited readers, and converted text may differ in
    // length from its input. The limit of 67,108,864 bytes also keeps the casts to int in
    // EncodeText within range.
    if (r.text->bytes.size() > MAX_INPUT_BYTES) return Fail("the text is too long for a symbol");
    return cli::EXIT_OK;
}

// On success the symbol is left in encoder for Render; on failure the message says what would have
// fitted, where that can be found out.
int EncodeText(const EncodeRequest& r, CQRcodeEncoder& encoder) {
    const std::string& bytes = r.text->bytes;
    const CQRcodeEncoder::Charset charset = app::SymbolCharset(r.text->keptAsUtf8, r.eci);
    // The third argument is 1 to let the version grow and 0 under --strict.
    if (encoder.Encode(r.level, r.version, r.strict ? 0 : 1, r.mask, bytes.data(),
                       static_cast<int>(bytes.size()), charset))
        return cli::EXIT_OK;
    const std::string levelName(1, "LMQH"[r.level]);
    // A strict failure is tried again with a free version, only to learn what the text needs. With
    // -v 2 --strict and a text that needs version 5, the message names 5 as needed and 2 as too
    // small; the second symbol is not used.
    if (r.strict && r.version > 0 &&
        encoder.Encode(r.level, 0, 1, r.mask, bytes.data(), static_cast<int>(bytes.size()), charset))
        return Fail("the text needs version " + std::to_string(encoder.m_version) + " at level " + levelName +
                    "; version " + std::to_string(r.version) + " is too small");
    return Fail("the text is too long for version 40 at level " + levelName + " (" +
                std::to_string(bytes.size()) + " bytes)");
}

std::string MatrixText(const CQRcodeEncoder& e) {
    std::string out;
    // Each row is m_size digits and a newline: a version-1 symbol of 21 modules takes 21 x 22 =
    // 462 characters. The matrix has no quiet zone.
    out.reserve(static_cast<size_t>(e.m_size) * (e.m_size + 1));
    for (int y = 0; y < e.m_size; ++y) {
        for (int x = 0; x < e.m_size; ++x) out += e.Module(x, y) ? '1' : '0';
        out += '\n';
    }
    return out;
}

int DefaultBmpSize() {
    return platform::settings::ClampBmpSize(platform::ProfileSettings(platform::SettingsFilePath())
                                                .GetProfileInt(platform::settings::SECTION,
                                                               platform::settings::BMP_SIZE,
                                                               platform::settings::DEFAULT_BMP_SIZE));
}

std::string TerminalText(const EncodeRequest& r, const image::MonoImage& symbol) {
    // A console that takes no colour codes gets the half blocks uncoloured.
    const bool onTerminal = r.ToStdout() && cli::IsTerminal(stdout);
    const bool colours = !onTerminal || cli::EnableColourCodes(stdout);
    // Only the ansi style is replaced, as it consists of colour codes; the other styles stay as
    // chosen.
    const image::TerminalStyle terminal = !colours && r.type->terminal == image::TerminalStyle::AnsiColours
                                              ? image::TerminalStyle::HalfBlocks
                                              : r.type->terminal;
    // The last argument is true only without -o, on a terminal that takes colour codes. Giving "-o
    // -" turns it off even on a terminal.
    return image::TerminalPicture(image::WithMargin(symbol, r.style.margin), terminal,
                                  r.output.empty() && onTerminal && colours);
}

int FileBytes(const EncodeRequest& r, const CQRcodeEncoder& encoder, const image::MonoImage& symbol,
              std::string& out) {
    // A BMP is made in one of two ways: fitted to a side in pixels here, or at whole modules by
    // the common path below when -S is given.
    if (r.IsBmp() && !r.moduleSizeGiven) {
        // The side of the main program's BMP, never below one pixel per module.
        const int n = r.size >= 0 ? r.size : DefaultBmpSize();
        // Going by the help's modules + 8, version 31 (141 modules) needs 149 pixels and version
        // 32 (145) needs 153. The built-in default of 150 can thus be too small without any -s,
        // and the message then names the size to give.
        const int smallest = image::SmallestReadableSide(encoder.m_size);
        if (n < smallest)
            return Fail("a side of " + std::to_string(n) + " pixels is too small for this version-" +
                        std::to_string(encoder.m_version) + " symbol; the smallest readable side is " +
                        std::to_string(smallest) + " (-s " + std::to_string(smallest) + ")");
        const auto bmp = image::BuildMonochromeBmp(symbol, n);
        out.assign(bmp.begin(), bmp.end());
        return cli::EXIT_OK;
    }
    std::string why;
    // format->file can be dereferenced because TypeNamed accepts only formats that have one. An
    // empty result means failure, with the reason in why.
    const auto file = image::BuildModuleFile(*r.type->format->file, symbol, r.style, &why);
    if (file.empty()) return Fail("cannot make the " + std::string(r.type->name) + " file: " + why);
    out.assign(file.begin(), file.end());
    return cli::EXIT_OK;
}

// Fills out but writes nothing, so a failure here leaves an existing output file as it was.
int Render(const EncodeRequest& r, const CQRcodeEncoder& encoder, std::string& out) {
    const image::MonoImage symbol = image::RenderSymbol(encoder);
    switch (r.type->output) {
    case Output::Matrix: out = MatrixText(encoder); return cli::EXIT_OK;
    case Output::Terminal: out = TerminalText(r, symbol); return cli::EXIT_OK;
    case Output::File: return FileBytes(r, encoder, symbol, out);
    }
    return cli::EXIT_OK;
}

int WriteOut(const EncodeRequest& r, const std::string& out) {
    if (r.ToStdout()) {
        // The write may only reach the buffer, so an error such as a full disk can first show in
        // the flush; without that check the command would report success for lost output.
        if (!cli::Write(stdout, out) || std::fflush(stdout) != 0)
            return Fail(std::string("cannot write to standard output: ") + std::strerror(errno));
        return cli::EXIT_OK;
    }
    std::string why;
    // why names the file and the reason.
    if (!platform::WriteFileAtomically(r.output, out, &why)) return Fail(why);
    return cli::EXIT_OK;
}

} // namespace

// Runs the steps in a fixed order, each relying on the one before: options, combinations with the
// type settled, text, symbol, picture and last the output. The first status other than EXIT_OK
// ends the command, and nothing is written until the whole output is in memory.
int cli::RunEncode(int argc, char** argv) {
    cli::Args args;
    if (!args.Parse(ENCODE, argc, argv)) return Usage(args.Problem());
    if (args.WantsHelp()) {
        cli::Write(stdout, cli::UsageText(ENCODE));
        return EXIT_OK;
    }
    EncodeRequest request;
    // Parsing comes before any reading, so a wrong option is reported without waiting for standard
    // input.
    int status = ParseOptions(args, request);
    if (status == EXIT_OK) status = CheckCombinations(request);
    if (status == EXIT_OK) status = ReadText(request);
    if (status != EXIT_OK) return status;
    auto encoder = std::make_unique<CQRcodeEncoder>();
    std::string out;
    if (status = EncodeText(request, *encoder); status != EXIT_OK) return status;
    if (status = Render(request, *encoder, out); status != EXIT_OK) return status;
    return WriteOut(request, out);
}
