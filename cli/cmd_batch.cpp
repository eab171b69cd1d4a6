// mosaikon-cli batch: the batch run of the main program from the shell. It
// writes the same files and log as the dialog; the messages go to standard
// error and the closing question is answered No (its text names the log).
#include "Args.h"
#include "Commands.h"

#include "BatchEngine.h"
#include "DesktopServices.h"
#include "MonoBitmap.h"
#include "Settings.h"
#include "SettingsSchema.h"
#include "StopSignals.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

const cli::CommandSpec kBatch = {
    "batch",
    "TEXTFILE OUTDIR",
    "Writes one BMP file per line of TEXTFILE into OUTDIR (000001.bmp, 000002.bmp, ...)\n"
    "and lists the lines that gave no file in OUTDIR/mosaikon.log.\n",
    {
        {"-s", "N", "pixel size 0-300 (default: BmpSize of Mosaikon.ini, else 150)"},
        {"--format", "FORMAT", "bmp (default), png or svg: 000001.png, ... at whole modules"},
        {"-S,--module-size", "N", "PNG and SVG: every module N x N pixels, 1-128 (default 4)"},
        {"--margin", "M", "PNG and SVG: quiet zone of M modules, 0-64 (default 4)"},
        {"--replace-newline", "", "replace the four characters \\r\\n in a line by CR LF"},
        {"-j", "N", "worker threads (default: one per core)"},
        {"--input-encoding", "ENC",
         "auto (default), cp932 or utf-8; auto reads UTF-8 when the file begins\n"
         "with a byte-order mark, or is UTF-8 with a kana, kanji or other\n"
         "three-byte character, and CP932 otherwise"},
        {"-h,--help", "", "this text"},
    },
    "exit status: 0 every line written, 3 lines skipped (log written),\n"
    "             1 text file or folder missing, or the log could not be written, 2 usage error\n",
};

// More threads than this only wait for the disk.
constexpr int kMaxThreads = 1024;

// The desktop of a terminal: messages on standard error, no dialogs, every
// question answered No.
class ConsoleDesktop : public platform::DesktopServices {
public:
    explicit ConsoleDesktop(std::function<void()> beforeOutput) : m_beforeOutput(std::move(beforeOutput)) {}

    void ShowMessage(const std::string& text, platform::MessageIcon) override { Print(text); }
    bool AskYesNo(const std::string& text, platform::MessageIcon) override {
        Print(text);
        return false;
    }
    std::optional<std::string> GetSaveFileName(const std::vector<platform::FileFilter>&, const std::string&,
                                               const std::string&) override {
        return std::nullopt;
    }
    std::optional<std::string> GetOpenFileName(const std::vector<platform::FileFilter>&,
                                               const std::string&) override {
        return std::nullopt;
    }
    std::optional<std::string> BrowseForFolder(const std::string&) override { return std::nullopt; }
    bool ShellOpen(const std::string&) override { return false; }
    bool OpenInTextEditor(const std::string&) override { return false; }
    bool LaunchProgram(const std::string&, const std::vector<std::string>&) override { return false; }

private:
    void Print(const std::string& text) {
        m_beforeOutput();
        std::fprintf(stderr, "%s\n", text.c_str());
    }
    std::function<void()> m_beforeOutput;
};

// "lines done/lines" on one terminal line, at most ten times a second.
class TerminalProgress : public image::BatchFeedback {
public:
    explicit TerminalProgress(bool enabled) : m_bEnabled(enabled) {}

    void Progress(uint64_t done, uint64_t total) override {
        if (!m_bEnabled) return;
        const auto now = std::chrono::steady_clock::now();
        if (done != total && m_bShown && now - m_last < std::chrono::milliseconds(100)) return;
        m_last = now;
        m_bShown = true;
        std::fprintf(stderr, "\r%llu/%llu", static_cast<unsigned long long>(done),
                     static_cast<unsigned long long>(total));
        std::fflush(stderr);
    }
    // Ends the progress line before other output.
    void Break() {
        if (!m_bShown) return;
        std::fprintf(stderr, "\n");
        m_bShown = false;
    }

private:
    bool m_bEnabled;
    bool m_bShown = false;
    std::chrono::steady_clock::time_point m_last;
};

// What the run did, on standard output, naming how the lines were read.
void PrintSummary(const image::BatchResult& result) {
    switch (result.m_outcome) {
    case image::BatchOutcome::AllWritten:
    case image::BatchOutcome::LinesLogged:
    case image::BatchOutcome::LogNotWritten:
    case image::BatchOutcome::Stopped: break;
    default: return; // the file was not read
    }
    std::printf("%llu lines read as %s: %llu files written, %llu lines not generated\n",
                static_cast<unsigned long long>(result.m_nLines), result.m_bUtf8Input ? "UTF-8" : "CP932",
                static_cast<unsigned long long>(result.m_nWritten),
                static_cast<unsigned long long>(result.m_nSkipped));
}

} // namespace

int cli::RunBatch(int argc, char** argv) {
    image::BatchOptions options;
    std::optional<int> pixelSize;
    cli::Args args;
    if (!args.Parse(kBatch, argc, argv)) return cli::UsageError(kBatch, args.Problem());
    if (args.WantsHelp()) {
        std::fputs(cli::UsageText(kBatch).c_str(), stdout);
        return EXIT_OK;
    }
    options.m_bReplaceNewline = args.Has("--replace-newline");
    if (auto v = args.Value("-s")) {
        pixelSize = cli::ParseNumber(*v, platform::settings::BMP_MIN_SIZE, platform::settings::BMP_MAX_SIZE);
        if (!pixelSize) return cli::UsageError(kBatch, "-s takes a pixel size from 0 to 300");
    }
    if (auto v = args.Value("-j")) {
        const auto threads = cli::ParseNumber(*v, 1, kMaxThreads);
        if (!threads)
            return cli::UsageError(kBatch, "-j needs a number from 1 to " + std::to_string(kMaxThreads));
        options.m_nThreads = *threads;
    }
    if (auto v = args.Value("--input-encoding")) {
        if (*v == "auto")
            options.m_inputEncoding = image::InputEncoding::Auto;
        else if (*v == "cp932")
            options.m_inputEncoding = image::InputEncoding::Cp932;
        else if (*v == "utf-8")
            options.m_inputEncoding = image::InputEncoding::Utf8;
        else
            return cli::UsageError(kBatch, "--input-encoding takes auto, cp932 or utf-8");
    }
    if (auto v = args.Value("--format")) {
        const auto format = image::FileFormatNamed(*v);
        if (!format || *format == image::FileFormat::Eps)
            return cli::UsageError(kBatch, "--format takes bmp, png or svg");
        options.m_format = *format;
    }
    const bool bmp = options.m_format == image::FileFormat::Bmp;
    if (pixelSize && !bmp) return cli::UsageError(kBatch, "-s applies to BMP files only; give -S");
    if (auto v = args.Value("-S")) {
        const auto n = cli::ParseNumber(*v, 1, image::MAX_MODULE_SIZE);
        if (!n)
            return cli::UsageError(kBatch, "-S takes a module size from 1 to " +
                                               std::to_string(image::MAX_MODULE_SIZE));
        if (bmp) return cli::UsageError(kBatch, "-S applies to --format png and svg");
        options.m_style.moduleSize = *n;
    }
    if (auto v = args.Value("--margin")) {
        const auto n = cli::ParseNumber(*v, 0, image::MAX_MARGIN);
        if (!n)
            return cli::UsageError(kBatch, "--margin takes a number of modules from 0 to " +
                                               std::to_string(image::MAX_MARGIN));
        if (bmp) return cli::UsageError(kBatch, "--margin applies to --format png and svg");
        options.m_style.margin = *n;
    }
    const auto& positional = args.Operands();
    if (positional.size() != 2) return cli::UsageError(kBatch, "give TEXTFILE and OUTDIR");
    options.m_strTextFile = positional[0];
    options.m_strFolder = positional[1];
    if (!pixelSize)
        pixelSize = platform::ProfileSettings(platform::SettingsFilePath())
                        .GetProfileInt(platform::settings::SECTION, platform::settings::BMP_SIZE,
                                       platform::settings::DEFAULT_BMP_SIZE);
    options.m_nPixelSize = platform::settings::ClampBmpSize(*pixelSize);
    // A terminal takes a message per failing line.
    options.m_fileErrors = image::FileErrorMessages::EveryLine;

    TerminalProgress progress(isatty(STDERR_FILENO) == 1);
    ConsoleDesktop desktop([&] { progress.Break(); });
    image::BatchResult result;
    {
        // Ctrl-C or SIGTERM: the run stops after the lines in hand, says what
        // it wrote, and the process then ends as the signal asks.
        platform::StopOnSignals stopOnSignals;
        result = image::CBatchEngine(desktop, &progress).Run(options);
        progress.Break();
        PrintSummary(result);
        std::fflush(stdout);
    }

    switch (result.m_outcome) {
    case image::BatchOutcome::AllWritten: return EXIT_OK;
    case image::BatchOutcome::LinesLogged: return EXIT_SKIPPED;
    case image::BatchOutcome::LogNotWritten:
        std::fprintf(stderr, "mosaikon-cli batch: cannot write %s\n", result.m_strLogPath.c_str());
        return EXIT_FAILURE_;
    case image::BatchOutcome::TextFileUnreadable:
        std::fprintf(stderr, "mosaikon-cli batch: cannot read %s\n", options.m_strTextFile.c_str());
        return EXIT_FAILURE_;
    case image::BatchOutcome::Stopped:
    case image::BatchOutcome::TextFileMissing:
    case image::BatchOutcome::FolderMissing: break;
    }
    return EXIT_FAILURE_;
}
