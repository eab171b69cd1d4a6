// mosaikon-cli encode: one text to a symbol, printed as a 0/1 matrix, drawn for
// a terminal, or written as a monochrome BMP file.
#include "Args.h"
#include "Commands.h"

#include "Files.h"
#include "MonoBitmap.h"
#include "QRcodeEncoder.h"
#include "Settings.h"
#include "SymbolImage.h"
#include "TextCodec.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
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
         "matrix: one line of 0/1 per row; utf8: drawn for a terminal;\n"
         "bmp: monochrome BMP (the default with -o)"},
        {"-o", "FILE", "write to FILE instead of standard output"},
        {"-s", "N", "BMP side in pixels, 0-300 (default: BmpSize of Mosaikon.ini, else 150)"},
        {"-i", "FILE", "read the text as raw bytes from FILE ('-': standard input)"},
        {"-h,--help", "", "this text"},
    },
    "TEXT is UTF-8, converted to CP932 (kept as UTF-8 where CP932 lacks a character);\n"
    "after -- it may start with '-'.\n"
    "\n"
    "exit status: 0 written, 1 the text gives no symbol or a file error, 2 usage error\n",
};

// Inputs beyond this cannot fit any symbol; reading stops there.
constexpr size_t kMaxInputBytes = 64u << 20;

int Usage(const std::string& problem) { return cli::UsageError(kEncode, problem); }

int Fail(const std::string& message) {
    std::fprintf(stderr, "mosaikon-cli encode: %s\n", message.c_str());
    return cli::EXIT_FAILURE_;
}

std::optional<std::string> ReadAll(const std::string& path, bool& tooLong) {
    FILE* f = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    std::string data;
    char buf[65536];
    size_t n;
    tooLong = false;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        if (data.size() + n > kMaxInputBytes) {
            tooLong = true;
            break;
        }
        data.append(buf, n);
    }
    const bool failed = std::ferror(f);
    if (f != stdin) std::fclose(f);
    if (failed) return std::nullopt;
    return data;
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

// Two module rows per line with half blocks, dark as ink. On a terminal the
// symbol is painted black on white so that the terminal's own colours cannot
// invert it.
std::string TerminalText(const CQRcodeEncoder& e, bool colour) {
    const int side = e.m_size + 2 * image::QUIET_ZONE;
    auto dark = [&](int x, int y) {
        x -= image::QUIET_ZONE;
        y -= image::QUIET_ZONE;
        return x >= 0 && y >= 0 && x < e.m_size && y < e.m_size && e.Module(x, y);
    };
    std::string out;
    for (int y = 0; y < side; y += 2) {
        if (colour) out += "\x1b[30;107m";
        for (int x = 0; x < side; ++x) {
            const bool top = dark(x, y), bottom = y + 1 < side && dark(x, y + 1);
            out += top ? (bottom ? "\u2588" : "\u2580") : (bottom ? "\u2584" : " ");
        }
        if (colour) out += "\x1b[0m";
        out += '\n';
    }
    return out;
}

int DefaultBmpSize() {
    const int n =
        platform::ProfileSettings(platform::SettingsFilePath()).GetProfileInt("Setting", "BmpSize", 150);
    return n < image::BMP_MIN_SIZE ? image::BMP_MIN_SIZE : n > image::BMP_MAX_SIZE ? image::BMP_MAX_SIZE : n;
}

} // namespace

int cli::RunEncode(int argc, char** argv) {
    int level = CQRcodeEncoder::LEVEL_L, version = 0, mask = -1, size = -1;
    bool strict = false;
    std::string type, output, input;
    std::optional<std::string> text;

    cli::Args args;
    if (!args.Parse(kEncode, argc, argv)) return Usage(args.Problem());
    if (args.WantsHelp()) {
        std::fputs(cli::UsageText(kEncode).c_str(), stdout);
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
        const auto n = cli::ParseNumber(*v, image::BMP_MIN_SIZE, image::BMP_MAX_SIZE);
        if (!n) return Usage("-s takes a pixel size from 0 to 300");
        size = *n;
    }
    if (auto v = args.Value("-t")) {
        if (*v != "matrix" && *v != "utf8" && *v != "bmp") return Usage("-t takes matrix, utf8 or bmp");
        type = *v;
    }
    if (auto v = args.Value("-o")) {
        if (v->empty()) return Usage("-o takes a file name");
        output = *v;
    }
    if (auto v = args.Value("-i")) {
        if (v->empty()) return Usage("-i takes a file name or -");
        input = *v;
    }
    const auto& operands = args.Operands();
    if (args.SawSeparator() && operands.size() != 1) return Usage("give one TEXT after --");
    if (operands.size() > 1) return Usage("give one TEXT (quote it when it has spaces)");
    if (operands.size() == 1) text = platform::NativeToCp932(operands.front());
    if (text && !input.empty()) return Usage("give either TEXT or -i, not both");
    if (!text && input.empty()) return Usage("no text given");
    if (type.empty()) type = output.empty() ? "utf8" : "bmp";
    if (type == "bmp" && output.empty()) return Usage("-t bmp needs -o FILE");
    if (size >= 0 && type != "bmp") return Usage("-s applies to BMP output only");

    if (!input.empty()) {
        bool tooLong = false;
        text = ReadAll(input, tooLong);
        if (!text) return Fail("cannot read " + input + ": " + std::strerror(errno));
        if (tooLong) return Fail("the text is too long for a symbol");
    }
    if (text->empty()) return Fail("the text is empty");
    if (text->size() > kMaxInputBytes) return Fail("the text is too long for a symbol");

    auto encoder = std::make_unique<CQRcodeEncoder>();
    if (!encoder->Encode(level, version, strict ? 0 : 1, mask, reinterpret_cast<const uint8_t*>(text->data()),
                         static_cast<int>(text->size()))) {
        const char* levelName = &"LMQH"[level];
        if (strict && version > 0 &&
            encoder->Encode(level, 0, 1, mask, reinterpret_cast<const uint8_t*>(text->data()),
                            static_cast<int>(text->size())))
            return Fail("the text needs version " + std::to_string(encoder->m_version) + " at level " +
                        std::string(levelName, 1) + "; version " + std::to_string(version) + " is too small");
        return Fail("the text is too long for version 40 at level " + std::string(levelName, 1) + " (" +
                    std::to_string(text->size()) + " bytes)");
    }

    std::string out;
    if (type == "matrix")
        out = MatrixText(*encoder);
    else if (type == "utf8")
        out = TerminalText(*encoder, output.empty() && isatty(STDOUT_FILENO));
    else {
        const auto bmp =
            image::BuildMonochromeBmp(image::RenderSymbol(*encoder), size >= 0 ? size : DefaultBmpSize());
        out.assign(bmp.begin(), bmp.end());
    }

    if (output.empty()) {
        if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0)
            return Fail(std::string("cannot write to standard output: ") + std::strerror(errno));
        return EXIT_OK;
    }
    std::string why;
    if (!platform::WriteFileAtomically(output, out, &why)) return Fail("cannot write " + output + ": " + why);
    return EXIT_OK;
}
