// mosaikon-cli batch: the batch run of the main program from the shell. It
// writes the same files and log as the dialog; the messages go to standard
// error and the closing question is answered No (its text names the log).
#include "cli/Args.h"
#include "cli/Commands.h"
#include "cli/Console.h"

#include "app/BatchEngine.h"
#include "image/LabelSheet.h"
#include "image/MonoBitmap.h"
#include "image/PdfLabelSheet.h"
#include "platform/DesktopServices.h"
#include "platform/Files.h"
#include "platform/Settings.h"
#include "platform/SettingsSchema.h"
#include "platform/StopSignals.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

namespace {

// Selects the names listed when --format is refused; BMP counts here only if its registry entry is
// marked for batch runs.
bool InBatch(const image::OutputFormat& format) { return format.batch; }

// The formats of one file per line besides the default BMP.
const std::string FORMAT_HELP = "bmp (default), " +
                                image::OutputFormatNames([](const image::OutputFormat& f) {
                                    // f.file is tested before it is dereferenced, since a format
                                    // may have no single-file kind. BMP is dropped because the
                                    // text in front already names it.
                                    return f.batch && f.file && *f.file != image::FileFormat::Bmp;
                                }) +
                                ": 000001.png, ... at whole modules;\n"
                                "pdf: one label sheet OUTDIR/labels.pdf (see --sheet)";

// Parsing, the help text and usage errors all take this one table, so an option's spelling here
// has to match the Has and Value calls below; --module-size is asked for as -S. FORMAT_HELP is
// built at start-up and copied in, so it has to stay above the table. The ranges in the texts are
// typed by hand: a change to a limit such as image::MAX_MODULE_SIZE needs a change here too.
const cli::CommandSpec BATCH = {
    "batch",
    "TEXTFILE OUTDIR",
    "Writes one BMP file per line of TEXTFILE into OUTDIR (000001.bmp, 000002.bmp, ...)\n"
    "and lists the lines that gave no file in OUTDIR/mosaikon.log.\n",
    {
        {"-s", "N", "pixel size 0-300 (default: BmpSize of Mosaikon.ini, else 150)"},
        {"--format", "FORMAT", FORMAT_HELP},
        {"--sheet", "PAPER:CxR", "PDF: paper A4, A3, B5 or Letter, C columns x R rows (default A4:4x10)"},
        {"--side", "MM",
         "PDF: the symbol's side with its quiet zone, 10-200 mm (default: fitted to the cell)"},
        {"--page-margin", "MM", "PDF: the paper's margin, 0-50 mm (default 10)"},
        {"--gap", "MM", "PDF: the space between cells, 0-50 mm (default 2)"},
        {"--caption", "", "PDF: the line's text under each symbol (the default)"},
        {"--no-caption", "", "PDF: no text under the symbols"},
        {"-S,--module-size", "N", "PNG and SVG: every module N x N pixels, 1-128 (default 4)"},
        {"--margin", "M", "PNG and SVG: quiet zone of M modules, 0-64 (default 4)"},
        {"--replace-newline", "", "replace the four characters \\r\\n in a line by CR LF"},
        {"-j", "N", "worker threads (default: one per core)"},
        {"--input-encoding", "ENC",
         "auto (default), cp932 or utf-8; auto reads UTF-8 when the file begins\n"
         "with a byte-order mark, or is UTF-8 with a kana, kanji or other\n"
         "three-byte character, and CP932 otherwise"},
        {"--eci", "",
         "mark CP932 symbols as Shift JIS too (ECI 000020); a line CP932\n"
         "cannot hold is UTF-8 and always marked so (ECI 000026)"},
        {"-h,--help", "", "this text"},
    },
    "exit status: 0 every line written, 3 lines skipped (log written),\n"
    "             1 text file or folder missing, or the log could not be written, 2 usage error\n",
};

// More threads than this only wait for the disk.
constexpr int MAX_THREADS = 1024;

// The desktop of a terminal: messages on standard error, no dialogs, every
// question answered No.
class ConsoleDesktop : public platform::DesktopServices {
public:
    // The callback runs before each message. RunBatch passes one that ends the progress line, so a
    // message starts on a line of its own instead of behind the counter.
    explicit ConsoleDesktop(std::function<void()> beforeOutput) : m_beforeOutput(std::move(beforeOutput)) {}

    void ShowMessage(const std::string& text, platform::MessageIcon) override { Print(text); }
    // The question's text is still printed, because it carries information the user needs; false
    // is the No, given at once so that a run in a script never waits for input.
    bool AskYesNo(const std::string& text, platform::MessageIcon) override {
        Print(text);
        return false;
    }
    // With no dialog to show, no name can be chosen, so the file and folder pickers return an
    // empty optional.
    std::optional<std::string> GetSaveFileName(const std::vector<platform::FileFilter>&, const std::string&,
                                               const std::string&) override {
        return std::nullopt;
    }
    std::optional<std::string> GetOpenFileName(const std::vector<platform::FileFilter>&,
                                               const std::string&) override {
        return std::nullopt;
    }
    std::optional<std::string> BrowseForFolder(const std::string&) override { return std::nullopt; }
    // The three launching calls report failure and start nothing.
    bool ShellOpen(const std::string&) override { return false; }
    bool OpenInTextEditor(const std::string&) override { return false; }
    bool LaunchProgram(const std::string&, const std::vector<std::string>&) override { return false; }

private:
    void Print(const std::string& text) {
        m_beforeOutput();
        cli::Printf(stderr, "%s\n", text.c_str());
    }
    // The callback may refer to objects outside this class, which then have to outlive it.
    std::function<void()> m_beforeOutput;
};

// "lines done/lines" on one terminal line, at most ten times a second.
class TerminalProgress : public app::BatchFeedback {
public:
    explicit TerminalProgress(bool enabled) : m_bEnabled(enabled) {}

    void Progress(uint64_t done, uint64_t total) override {
        if (!m_bEnabled) return;
        // The steady clock keeps the spacing right when the system time is changed during a run.
        const auto now = std::chrono::steady_clock::now();
        if (done != total && m_bShown && now - m_last < std::chrono::milliseconds(100)) return;
        m_last = now;
        m_bShown = true;
        // The carriage return puts the cursor back at the start of the line, so each count
        // overwrites the one before; no newline is written until Break.
        cli::Printf(stderr, "\r%llu/%llu", static_cast<unsigned long long>(done),
                    static_cast<unsigned long long>(total));
        std::fflush(stderr);
    }
    // Ends the progress line before other output.
    void Break() {
        // Without a drawn counter there is nothing to end, so repeated calls, or calls with
        // progress disabled, add no empty lines.
        if (!m_bShown) return;
        cli::Printf(stderr, "\n");
        // Makes the next Progress call draw without waiting out the 100 ms, so the counter returns
        // right after a message.
        m_bShown = false;
    }

private:
    bool m_bEnabled;
    bool m_bShown = false;
    std::chrono::steady_clock::time_point m_last;
};

// What the run did, on standard output, naming how the lines were read.
void PrintSummary(const app::BatchResult& result, const image::CPdfLabelSheet* sheet) {
    switch (result.m_outcome) {
    case app::BatchOutcome::AllWritten:
    case app::BatchOutcome::LinesLogged:
    case app::BatchOutcome::LogNotWritten:
    case app::BatchOutcome::Stopped:
    case app::BatchOutcome::FolderGone: break;
    default: return; // the file was not read
    }
    if (sheet) {
        // When no label was written the page count is given as 0 without asking the sheet.
        cli::Printf(stdout, "%llu lines read as %s: %llu labels on %d pages, %llu lines not generated\n",
                    static_cast<unsigned long long>(result.m_nLines), result.m_bUtf8Input ? "UTF-8" : "CP932",
                    static_cast<unsigned long long>(result.m_nWritten),
                    result.m_nWritten ? sheet->Pages() : 0,
                    static_cast<unsigned long long>(result.m_nSkipped));
        return;
    }
    cli::Printf(stdout, "%llu lines read as %s: %llu files written, %llu lines not generated\n",
                static_cast<unsigned long long>(result.m_nLines), result.m_bUtf8Input ? "UTF-8" : "CP932",
                static_cast<unsigned long long>(result.m_nWritten),
                static_cast<unsigned long long>(result.m_nSkipped));
}

// The label sheet's options; false, with a reason, when they are wrong.
bool ReadSheetOptions(const cli::Args& args, bool pdf, image::SheetSpec& spec, std::string& problem) {
    // A sheet option without --format pdf is an error rather than ignored. Past this loop a run
    // without PDF has none of these options, so the rest of the function only sets the default
    // caption and succeeds.
    for (const char* name : {"--sheet", "--side", "--page-margin", "--gap", "--caption", "--no-caption"})
        if (!pdf && args.Has(name)) {
            problem = std::string(name) + " applies to --format pdf";
            return false;
        }
    if (args.Has("--caption") && args.Has("--no-caption")) {
        problem = "give --caption or --no-caption";
        return false;
    }
    // Captions are on unless --no-caption is given; --caption only states the default.
    spec.caption = !args.Has("--no-caption");
    if (auto v = args.Value("--sheet"); v && !image::ParseSheetSpec(*v, spec, &problem)) {
        problem = "--sheet: " + problem;
        return false;
    }
    // Without --side the spec keeps its own default, which means a side fitted to the cell.
    if (auto v = args.Value("--side")) {
        spec.sideMm = image::ParseSideMm(*v);
        if (!spec.sideMm) {
            problem = "--side takes millimetres from 10 to 200, as 30mm";
            return false;
        }
    }
    // A missing option counts as success and leaves value at the default the spec came with. Zero
    // is accepted, so --gap 0 sets cells edge to edge, while a value above high is refused with
    // the limit in the message.
    const auto millimetres = [&](const char* name, double high, double& value) {
        auto v = args.Value(name);
        if (!v) return true;
        const auto parsed = image::ParseMillimetres(*v, 0, high);
        if (!parsed) {
            problem = std::string(name) + " takes millimetres from 0 to " + std::to_string(int(high));
            return false;
        }
        value = *parsed;
        return true;
    };
    // The first wrong option ends the check, so problem holds the text for that one.
    return millimetres("--page-margin", image::MAX_MARGIN_MM, spec.marginMm) &&
           millimetres("--gap", image::MAX_GAP_MM, spec.gapMm);
}

} // namespace

// Checks the options first, then prepares the PDF sheet if one is asked for, runs the engine and
// turns its outcome into the exit status. Usage errors return 2 before the run starts or any
// output is opened.
int cli::RunBatch(int argc, char** argv) {
    app::BatchOptions options;
    // Stays empty without -s. That is how the checks below tell a size that was asked for from the
    // default, which is filled in only after them.
    std::optional<int> pixelSize;
    cli::Args args;
    if (!args.Parse(BATCH, argc, argv)) return cli::UsageError(BATCH, args.Problem());
    if (args.WantsHelp()) {
        cli::Write(stdout, cli::UsageText(BATCH));
        return EXIT_OK;
    }
    options.m_bReplaceNewline = args.Has("--replace-newline");
    if (auto v = args.Value("-s")) {
        pixelSize = cli::ParseNumber(*v, platform::settings::BMP_MIN_SIZE, platform::settings::BMP_MAX_SIZE);
        if (!pixelSize) return cli::UsageError(BATCH, "-s takes a pixel size from 0 to 300");
    }
    if (auto v = args.Value("-j")) {
        const auto threads = cli::ParseNumber(*v, 1, MAX_THREADS);
        if (!threads)
            return cli::UsageError(BATCH, "-j needs a number from 1 to " + std::to_string(MAX_THREADS));
        options.m_nThreads = *threads;
    }
    if (auto v = args.Value("--input-encoding")) {
        if (*v == "auto")
            options.m_inputEncoding = app::InputEncoding::Auto;
        else if (*v == "cp932")
            options.m_inputEncoding = app::InputEncoding::Cp932;
        else if (*v == "utf-8")
            options.m_inputEncoding = app::InputEncoding::Utf8;
        else
            return cli::UsageError(BATCH, "--input-encoding takes auto, cp932 or utf-8");
    }
    options.m_bMarkCp932 = args.Has("--eci");
    bool pdf = false;
    if (auto v = args.Value("--format")) {
        const image::OutputFormat* format = image::OutputFormatNamed(*v);
        // A known format may still be one that batch runs do not offer, so finding the name is not
        // enough.
        if (!format || !format->batch)
            return cli::UsageError(BATCH, "--format takes " +
                                              image::OutputFormatNames(InBatch, ", ", " or ", "bmp"));
        pdf = format->labelSheet;
        // A format without a single-file kind leaves m_format at its default, so from here on pdf
        // has to be looked at as well as m_format.
        if (format->file) options.m_format = *format->file;
    }
    // Read for every format, not only PDF, because ReadSheetOptions is also what refuses sheet
    // options given with another format.
    image::SheetSpec sheetSpec;
    if (std::string problem; !ReadSheetOptions(args, pdf, sheetSpec, problem))
        return cli::UsageError(BATCH, problem);
    // The test on pdf is needed because m_format alone can still say BMP for a label sheet.
    const bool bmp = options.m_format == image::FileFormat::Bmp && !pdf;
    // Comes before the general check on the next line, which would also refuse PDF but would
    // advise -S, an option PDF does not take.
    if (pdf && pixelSize) return cli::UsageError(BATCH, "-s applies to BMP files only; give --side");
    if (pixelSize && !bmp) return cli::UsageError(BATCH, "-s applies to BMP files only; give -S");
    if (auto v = args.Value("-S")) {
        const auto n = cli::ParseNumber(*v, 1, image::MAX_MODULE_SIZE);
        if (!n)
            return cli::UsageError(BATCH, "-S takes a module size from 1 to " +
                                              std::to_string(image::MAX_MODULE_SIZE));
        // The number is checked before the format, so -S 0 with BMP is reported as out of range
        // and -S 4 with BMP as out of place.
        if (bmp || pdf) return cli::UsageError(BATCH, "-S applies to --format png and svg");
        options.m_style.moduleSize = *n;
    }
    if (auto v = args.Value("--margin")) {
        const auto n = cli::ParseNumber(*v, 0, image::MAX_MARGIN);
        if (!n)
            return cli::UsageError(BATCH, "--margin takes a number of modules from 0 to " +
                                              std::to_string(image::MAX_MARGIN));
        if (bmp || pdf)
            return cli::UsageError(BATCH, "--margin applies to --format png and svg; give --page-margin");
        options.m_style.margin = *n;
    }
    const auto& positional = args.Operands();
    if (positional.size() != 2) return cli::UsageError(BATCH, "give TEXTFILE and OUTDIR");
    options.m_strTextFile = positional[0];
    options.m_strFolder = positional[1];
    // The settings file is consulted only when -s is absent, with the built-in default for a
    // missing entry.
    if (!pixelSize)
        pixelSize = platform::ProfileSettings(platform::SettingsFilePath())
                        .GetProfileInt(platform::settings::SECTION, platform::settings::BMP_SIZE,
                                       platform::settings::DEFAULT_BMP_SIZE);
    // A number from the settings file has not been through ParseNumber, so it is brought into
    // range here; one from -s was already checked.
    options.m_nPixelSize = platform::settings::ClampBmpSize(*pixelSize);
    // A terminal takes a message per failing line.
    options.m_fileErrors = app::FileErrorMessages::EveryLine;

    // Declared outside the block that fills it because options.m_pSink will point into it during
    // the run.
    std::optional<image::CPdfLabelSheet> sheet;
    if (pdf) {
        std::string problem;
        // The options were checked one by one; Make gets the whole spec and can refuse a
        // combination, which is still a usage error.
        const auto layout = image::CSheetLayout::Make(sheetSpec, &problem);
        if (!layout) return cli::UsageError(BATCH, "--sheet: " + problem);
        // Follows the layout check, so a wrong command line gives 2 even in a build that cannot
        // make PDFs, and a correct one gives 1.
        if (!image::PdfSheetsAvailable()) {
            cli::Printf(stderr, "mosaikon-cli batch: this build has no PDF support\n");
            return EXIT_FAILURE_;
        }
        // The folder is checked by the run; the sheet is only started in one.
        if (platform::DirectoryExists(options.m_strFolder)) {
            sheet.emplace(*layout, platform::JoinPath(options.m_strFolder, image::LABEL_SHEET_NAME));
            if (!sheet->Open(&problem)) {
                cli::Printf(stderr, "mosaikon-cli batch: %s\n", problem.c_str());
                return EXIT_FAILURE_;
            }
            // A plain pointer into the optional: the sheet must not be reset or replaced until Run
            // has returned.
            options.m_pSink = &*sheet;
        }
    }

    // The counter is drawn only on a terminal; in a redirected standard error the carriage returns
    // would pile up as text.
    TerminalProgress progress(cli::IsTerminal(stderr));
    // The lambda holds progress by reference, so progress is declared first and is destroyed after
    // desktop.
    ConsoleDesktop desktop([&] { progress.Break(); });
    // Declared before the block because the exit status is taken from it after the signal handling
    // has ended.
    app::BatchResult result;
    {
        // Ctrl-C or SIGTERM: the run stops after the lines in hand, says what
        // it wrote, and the process then ends as the signal asks.
        platform::StopOnSignals stopOnSignals;
        result = app::CBatchEngine(desktop, &progress).Run(options);
        // Standard output and standard error may share a terminal, so the counter's line is ended
        // before the summary is printed.
        progress.Break();
        // m_pSink is set only once the sheet was opened; without it the summary uses the wording
        // for separate files.
        PrintSummary(result, options.m_pSink ? &*sheet : nullptr);
        // Has to happen inside the block: after a signal the process may end where stopOnSignals
        // goes out of scope, and a summary still in the buffer would be lost.
        std::fflush(stdout);
    }
    if (sheet) {
        // The sheet goes first so that no live sheet is using the font caches when they are
        // released. After this m_pSink points at a destroyed object, so options must not be used
        // for another run.
        sheet.reset();
        image::ReleasePdfFontCaches();
    }

    switch (result.m_outcome) {
    case app::BatchOutcome::AllWritten: return EXIT_OK;
    case app::BatchOutcome::LinesLogged: return EXIT_SKIPPED;
    // The log's own error text is preferred because it can give the reason; without one only the
    // path is named.
    case app::BatchOutcome::LogNotWritten:
        if (result.m_strLogError.empty())
            cli::Printf(stderr, "mosaikon-cli batch: cannot write %s\n", result.m_strLogPath.c_str());
        else
            cli::Printf(stderr, "mosaikon-cli batch: %s\n", result.m_strLogError.c_str());
        return EXIT_FAILURE_;
    case app::BatchOutcome::TextFileUnreadable:
        cli::Printf(stderr, "mosaikon-cli batch: cannot read %s\n", options.m_strTextFile.c_str());
        return EXIT_FAILURE_;
    // These four add no message here and share the return of 1 below.
    case app::BatchOutcome::Stopped:
    case app::BatchOutcome::FolderGone:
    case app::BatchOutcome::TextFileMissing:
    case app::BatchOutcome::FolderMissing: break;
    }
    return EXIT_FAILURE_;
}
