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

const cli::CommandSpec kEncode = {
    "encode",
    "[TEXT]",
    "",
    {
        {"-l", "LEVEL", "error-correction level L, M, Q or H (default L)"},
        {"-v", "N", "version 1-40; grows when the text needs more, unless --strict"},
        {"--strict", "", "keep the version given by -v"},
        {"-m", "MASK", "force mask 0-7 (default: the lowest penalty)"},
        {"-t", "TYPE",
         "png, svg, eps, bmp: files (with -o; the default follows its extension);\n"
         "utf8: half blocks for a light terminal (the default), utf8i: inverted for a\n"
         "dark one, ansi: background colours, ascii: ## and spaces;\n"
         "matrix: one line of 0/1 per row"},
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
constexpr size_t kMaxInputBytes = 64u << 20;

int Usage(const std::string& problem) { return cli::UsageError(kEncode, problem); }

int Fail(const std::string& message) {
    cli::Printf(stderr, "mosaikon-cli encode: %s\n", message.c_str());
    return cli::EXIT_FAILURE_;
}

enum class Output { Matrix, Terminal, File };

struct OutputType {
    const char* name;
    Output output;
    image::TerminalStyle terminal;
    image::FileFormat file;
};

constexpr OutputType kTypes[] = {
    {"matrix", Output::Matrix, {}, {}},
    {"utf8", Output::Terminal, image::TerminalStyle::HalfBlocks, {}},
    {"utf8i", Output::Terminal, image::TerminalStyle::InvertedHalfBlocks, {}},
    {"ansi", Output::Terminal, image::TerminalStyle::AnsiColours, {}},
    {"ascii", Output::Terminal, image::TerminalStyle::Ascii, {}},
    {"bmp", Output::File, {}, image::FileFormat::Bmp},
    {"png", Output::File, {}, image::FileFormat::Png},
    {"svg", Output::File, {}, image::FileFormat::Svg},
    {"eps", Output::File, {}, image::FileFormat::Eps},
};

const OutputType* TypeNamed(std::string_view name) {
    for (const auto& t : kTypes)
        if (name == t.name) return &t;
    return nullptr;
}

const OutputType* TypeOfFormat(image::FileFormat format) {
    for (const auto& t : kTypes)
        if (t.output == Output::File && t.file == format) return &t;
    return nullptr;
}

platform::InputEncoding InputEncodingNamed(const std::string& name) {
    return name == "utf-8"  ? platform::InputEncoding::Utf8
           : name == "auto" ? platform::InputEncoding::Auto
                            : platform::InputEncoding::Cp932;
}

std::string MatrixText(const CQRcodeEncoder& e) {
    std::string out;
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

} // namespace

int cli::RunEncode(int argc, char** argv) {
    int level = CQRcodeEncoder::LEVEL_L, version = 0, mask = -1, size = -1;
    bool strict = false;
    std::string output, input, encoding = "cp932";
    const OutputType* type = nullptr;
    std::optional<platform::KeptText> text;
    image::PictureStyle style;
    bool moduleSizeGiven = false, styleGiven = false;

    cli::Args args;
    if (!args.Parse(kEncode, argc, argv)) return Usage(args.Problem());
    if (args.WantsHelp()) {
        cli::Write(stdout, cli::UsageText(kEncode));
        return EXIT_OK;
    }
    strict = args.Has("--strict");
    if (auto v = args.Value("-l")) {
        const char* levels = "LMQH";
        const char* at =
            v->size() == 1 ? std::strchr(levels, std::toupper(static_cast<unsigned char>((*v)[0]))) : nullptr;
        if (!at || !*at) return Usage("-l takes L, M, Q or H");
        level = static_cast<int>(at - levels);
    }
    if (auto v = args.Value("-v")) {
        const auto n = cli::ParseNumber(*v, 1, CQRcodeEncoder::MAX_VERSION);
        if (!n) return Usage("-v takes a version from 1 to 40");
        version = *n;
    }
    if (auto v = args.Value("-m")) {
        const auto n = cli::ParseNumber(*v, 0, 7);
        if (!n) return Usage("-m takes a mask from 0 to 7");
        mask = *n;
    }
    if (auto v = args.Value("-s")) {
        const auto n =
            cli::ParseNumber(*v, platform::settings::BMP_MIN_SIZE, platform::settings::BMP_MAX_SIZE);
        if (!n) return Usage("-s takes a pixel size from 0 to 300");
        size = *n;
    }
    if (auto v = args.Value("-S")) {
        const auto n = cli::ParseNumber(*v, 1, image::MAX_MODULE_SIZE);
        if (!n) return Usage("-S takes a module size from 1 to " + std::to_string(image::MAX_MODULE_SIZE));
        style.moduleSize = *n;
        moduleSizeGiven = true;
    }
    if (auto v = args.Value("--margin")) {
        const auto n = cli::ParseNumber(*v, 0, image::MAX_MARGIN);
        if (!n)
            return Usage("--margin takes a number of modules from 0 to " + std::to_string(image::MAX_MARGIN));
        style.margin = *n;
    }
    for (const char* name : {"--foreground", "--background"}) {
        if (auto v = args.Value(name)) {
            const auto colour = image::ParseColour(*v);
            if (!colour) return Usage(std::string(name) + " takes RRGGBB or RRGGBBAA in hexadecimal");
            (name[2] == 'f' ? style.foreground : style.background) = *colour;
            styleGiven = true;
        }
    }
    if (auto v = args.Value("--dpi")) {
        const auto n = cli::ParseNumber(*v, 1, image::MAX_DPI);
        if (!n) return Usage("--dpi takes a resolution from 1 to " + std::to_string(image::MAX_DPI));
        style.dpi = *n;
    }
    if (auto v = args.Value("-t")) {
        type = TypeNamed(*v);
        if (!type) return Usage("-t takes png, svg, eps, bmp, utf8, utf8i, ansi, ascii or matrix");
    }
    if (auto v = args.Value("-o")) {
        if (v->empty()) return Usage("-o takes a file name, or - for standard output");
        output = *v;
    }
    if (auto v = args.Value("-i")) {
        if (v->empty()) return Usage("-i takes a file name or -");
        input = *v;
    }
    if (auto v = args.Value("--input-encoding")) {
        if (*v != "auto" && *v != "cp932" && *v != "utf-8")
            return Usage("--input-encoding takes auto, cp932 or utf-8");
        encoding = *v;
    }
    const auto& operands = args.Operands();
    if (args.SawSeparator() && operands.size() != 1) return Usage("give one TEXT after --");
    if (operands.size() > 1) return Usage("give one TEXT (quote it when it has spaces)");
    if (operands.size() == 1) text = platform::TextFromNative(operands.front());

    if (text && !input.empty()) return Usage("give either TEXT or -i, not both");
    if (text && args.Has("--input-encoding"))
        return Usage("--input-encoding applies to -i and standard input");
    const bool toStdout = output.empty() || output == "-";
    if (!type && !toStdout) {
        // A name without an extension stays a BMP, as before there were other formats.
        const auto format =
            image::HasExtension(output) ? image::FileFormatOfPath(output) : image::FileFormat::Bmp;
        if (!format) return Usage("cannot tell the type from the name " + output + "; give -t");
        type = TypeOfFormat(*format);
    }
    if (!type) type = TypeNamed("utf8");
    const bool isFile = type->output == Output::File;
    const bool isBmp = isFile && type->file == image::FileFormat::Bmp;
    if (isFile && output.empty())
        return Usage(std::string("-t ") + type->name + " needs -o FILE (or -o - for standard output)");
    if (size >= 0 && !isBmp) return Usage("-s applies to BMP output only");
    if (size >= 0 && moduleSizeGiven) return Usage("give either -s or -S, not both");
    if (moduleSizeGiven && !isFile) return Usage("-S applies to file output only");
    if (args.Has("--margin") && (type->output == Output::Matrix || (isBmp && !moduleSizeGiven)))
        return Usage("--margin applies to pictures drawn at whole modules (with -S for BMP)");
    if (styleGiven && (!isFile || isBmp))
        return Usage("--foreground and --background apply to PNG, SVG and EPS");
    if (style.dpi && !(isFile && type->file == image::FileFormat::Png))
        return Usage("--dpi applies to PNG only");

    if (!text && input.empty()) {
        if (cli::IsTerminal(stdin)) return Usage("no text given");
        input = "-";
    }
    if (!text) {
        std::optional<std::string> bytes = input == "-" ? platform::ReadStandardInput(kMaxInputBytes)
                                                        : platform::ReadWholeFile(input, kMaxInputBytes);
        if (!bytes && errno == EFBIG) return Fail("the text is too long for a symbol");
        if (!bytes) return Fail("cannot read " + input + ": " + platform::LastFileErrorText());
        // Nothing on standard input that nobody named is no text at all.
        if (bytes->empty() && !args.Has("-i")) return Usage("no text given");
        std::string problem;
        std::optional<platform::InputText> read =
            platform::TextOfInput(std::move(*bytes), InputEncodingNamed(encoding), &problem);
        if (!read) return Fail(problem);
        text = std::move(read->text);
    }
    const std::string& bytes = text->bytes;
    if (bytes.empty()) return Fail("the text is empty");
    if (bytes.size() > kMaxInputBytes) return Fail("the text is too long for a symbol");

    const CQRcodeEncoder::Charset charset = app::SymbolCharset(text->keptAsUtf8, args.Has("--eci"));
    auto encoder = std::make_unique<CQRcodeEncoder>();
    if (!encoder->Encode(level, version, strict ? 0 : 1, mask, bytes.data(), static_cast<int>(bytes.size()),
                         charset)) {
        const char* levelName = &"LMQH"[level];
        if (strict && version > 0 &&
            encoder->Encode(level, 0, 1, mask, bytes.data(), static_cast<int>(bytes.size()), charset))
            return Fail("the text needs version " + std::to_string(encoder->m_version) + " at level " +
                        std::string(levelName, 1) + "; version " + std::to_string(version) + " is too small");
        return Fail("the text is too long for version 40 at level " + std::string(levelName, 1) + " (" +
                    std::to_string(bytes.size()) + " bytes)");
    }

    std::string out;
    const image::MonoImage symbol = image::RenderSymbol(*encoder);
    switch (type->output) {
    case Output::Matrix: out = MatrixText(*encoder); break;
    case Output::Terminal: {
        // A console that takes no colour codes gets the half blocks uncoloured.
        const bool onTerminal = toStdout && cli::IsTerminal(stdout);
        const bool colours = !onTerminal || cli::EnableColourCodes(stdout);
        const image::TerminalStyle terminal = !colours && type->terminal == image::TerminalStyle::AnsiColours
                                                  ? image::TerminalStyle::HalfBlocks
                                                  : type->terminal;
        out = image::TerminalPicture(image::WithMargin(symbol, style.margin), terminal,
                                     output.empty() && onTerminal && colours);
        break;
    }
    case Output::File:
        if (isBmp && !moduleSizeGiven) {
            // The side of the main program's BMP, never below one pixel per module.
            const int n = size >= 0 ? size : DefaultBmpSize();
            const int smallest = image::SmallestReadableSide(encoder->m_size);
            if (n < smallest)
                return Fail("a side of " + std::to_string(n) + " pixels is too small for this version-" +
                            std::to_string(encoder->m_version) + " symbol; the smallest readable side is " +
                            std::to_string(smallest) + " (-s " + std::to_string(smallest) + ")");
            const auto bmp = image::BuildMonochromeBmp(symbol, n);
            out.assign(bmp.begin(), bmp.end());
        } else {
            std::string why;
            const auto file = image::BuildModuleFile(type->file, symbol, style, &why);
            if (file.empty()) return Fail("cannot make the " + std::string(type->name) + " file: " + why);
            out.assign(file.begin(), file.end());
        }
        break;
    }

    if (toStdout) {
        if (!cli::Write(stdout, out) || std::fflush(stdout) != 0)
            return Fail(std::string("cannot write to standard output: ") + std::strerror(errno));
        return EXIT_OK;
    }
    std::string why;
    // why names the file and the reason.
    if (!platform::WriteFileAtomically(output, out, &why)) return Fail(why);
    return EXIT_OK;
}
