// The batch run: every line of a text file becomes one numbered monochrome BMP
// file in a folder; lines that give no file are listed in "mosaikon.log".
// Qt-free, so that the main program's batch dialog and mosaikon-cli share it:
// messages, the closing question and opening the log go through the desktop
// services, the caption and progress through BatchFeedback.
#pragma once

#include "image/PictureFormat.h"
#include "image/SymbolSink.h"
#include "platform/TextCodec.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class DesktopServices;
}

namespace app {

class CSymbolState;

// Caption and progress of a running batch, delivered on the thread that called
// Run, in input order: for each line its caption (lines that are not empty),
// then the progress count.
class BatchFeedback {
public:
    virtual ~BatchFeedback() = default;
    // "QRｺｰﾄﾞ一括生成【000001.bmp】出力中" (UTF-8).
    virtual void SetCaption(const std::string& caption) { (void)caption; }
    virtual void Progress(uint64_t linesDone, uint64_t linesInFile) { (void)linesDone, (void)linesInFile; }
    // An input that can be read only once (a pipe, a FIFO, a device) is
    // first copied aside; bytesRead so far, the total unknown.
    virtual void Spooling(uint64_t bytesRead) { (void)bytesRead; }
};

// How "ファイルオープンエラー" is shown for lines whose BMP could not be
// created. Those lines are always listed in the log.
enum class FileErrorMessages {
    FirstOnly, // one message per run: a window would otherwise show one box per line
    EveryLine, // one per failing line (a terminal can take them)
};

// How the lines of the text file are read (Auto: platform::Utf8InputSurvey
// over the whole file). In a UTF-8 file each line is converted on its own: a
// line CP932 cannot hold stays UTF-8 and its symbol says so.
using InputEncoding = platform::InputEncoding;

struct BatchOptions {
    std::string m_strTextFile;
    std::string m_strFolder;
    int m_nPixelSize = 150; // clamped to 0..300
    // BMP: the save command's file of m_nPixelSize pixels; the others at
    // whole modules as m_style says, named "%.6d" + their extension.
    image::FileFormat m_format = image::FileFormat::Bmp;
    image::PictureStyle m_style;
    bool m_bReplaceNewline = false; // the four characters \r\n become CR LF
    InputEncoding m_inputEncoding = InputEncoding::Auto;
    bool m_bMarkCp932 = false; // CP932 symbols name their character set (ECI 000020) too
    int m_nThreads = 0; // workers; 0 or less: one per core; 1: all on the calling thread
    FileErrorMessages m_fileErrors = FileErrorMessages::FirstOnly;
    // When given, ShowSymbol("") is called on it after the last line, so that
    // the window that started the run ends without a symbol.
    CSymbolState* m_pFrameState = nullptr;
    // When given and set (the dialog's キャンセル), the run stops after the lines
    // in hand, as it does on SIGINT or SIGTERM while a StopOnSignals lives.
    const std::atomic<bool>* m_pStop = nullptr;
    // When given, the symbols go to it and no file is written per line. When
    // it cannot write its output, "ファイルオープンエラー" is shown and all its
    // lines are logged.
    image::SymbolSink* m_pSink = nullptr;
    // Shows the log when the user asks to see it; without it the log opens
    // in the desktop's text editor.
    std::function<void(const std::string& logPath)> m_showLog;
};

// A line longer than this cannot become a symbol whatever its encoding
// (7089 bytes at most, a UTF-8 character or a "\r\n" mark shrinking to no
// less than half): it is read to its end without being kept, and logged.
inline constexpr std::size_t MAX_BATCH_LINE = 32 * 1024;

enum class BatchOutcome {
    TextFileMissing, // message shown; nothing done
    FolderMissing, // message shown; nothing done
    TextFileUnreadable, // nothing shown; nothing done
    AllWritten, // every line written; completion message shown
    LinesLogged, // some lines gave no file; log written, question asked
    LogNotWritten, // some lines gave no file and the log could not be created; nothing shown
    Stopped, // stopped on request: what was done is said, the log written if lines were skipped
    FolderGone, // the output folder went away during the run: one message naming it and what was written
};

// Whether the batch dialog stays open after a run with this outcome, so the
// user can mend the file or folder it names: a run that did nothing.
bool BatchDialogStaysOpen(BatchOutcome outcome);

struct BatchResult {
    BatchOutcome m_outcome = BatchOutcome::TextFileUnreadable;
    uint64_t m_nLines = 0; // lines read
    uint64_t m_nWritten = 0; // BMP files written
    uint64_t m_nSkipped = 0; // lines in the log (including the failed writes)
    uint64_t m_nWriteFailures = 0; // lines whose BMP could not be created
    bool m_bUtf8Input = false; // the file was read as UTF-8 and converted
    bool m_bStopped = false; // the run ended on a stop request
    bool m_bInputCut = false; // the text file became shorter while it was read (its last line not generated)
    std::string m_strLogPath;
    std::string m_strLogError; // why the log could not be written, naming it
};

class CBatchEngine {
public:
    CBatchEngine(platform::DesktopServices& desktop, BatchFeedback* feedback = nullptr)
        : m_desktop(desktop), m_pFeedback(feedback) {}
    BatchResult Run(const BatchOptions& options);

private:
    BatchResult Stopped(const BatchOptions& options, BatchResult& result,
                        const std::vector<uint64_t>& logged);

    platform::DesktopServices& m_desktop;
    BatchFeedback* m_pFeedback;
};

// --- pieces of the run, public for the tests ---

// "%.6d": 000001, ..., 999999, 1000000.
std::string BatchNumber(uint64_t number);
// Folder, separator, name: a folder given with a trailing separator gets a
// second one, and the path still names a file in that folder.
std::string BatchPath(const std::string& folder, std::string_view name);
// Replaces each of the four characters backslash, r, backslash, n by CR LF.
// cp932: the text is CP932, whose double-byte characters may end in a
// backslash byte; such a byte is not a backslash character.
void ReplaceNewlineMarks(std::string& text, bool cp932);
// The log file's bytes: CP932 heading lines, one "%.6d" line per number, CR LF.
std::string BuildBatchLog(const std::vector<uint64_t>& numbers);

inline constexpr const char* BATCH_LOG_NAME = "mosaikon.log";
// What a stopped run says: the lines taken and the files written.
std::string StoppedMessage(uint64_t lines, uint64_t written);

} // namespace app
