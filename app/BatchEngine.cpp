#include "app/BatchEngine.h"

#include "app/AppTexts.h"
#include "app/SymbolState.h"
#include "encoder/QRcodeEncoder.h"
#include "image/MonoBitmap.h"
#include "platform/DesktopServices.h"
#include "platform/Files.h"
#include "platform/StopSignals.h"
#include "platform/TextCodec.h"
#include "platform/TextNotice.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <iterator>
#include <memory>
#include <mutex>
#include <thread>

#include <cerrno>
#include <cstdlib>

namespace app {

namespace {

using platform::UTF8_BOM;
constexpr std::string_view NEWLINE_MARK = "\\r\\n";

constexpr size_t READ_CHUNK = 1 << 16;
constexpr int MAX_THREADS = 256;
constexpr int LINES_IN_FLIGHT_PER_THREAD = 8;

bool StopRequested(const BatchOptions& options) {
    return (options.m_pStop && options.m_pStop->load()) || platform::StopOnSignals::Flag().load();
}

// Our output names: "%.6d.bmp" and the log; the stale temporary files of
// these (from a run that was killed) are removed by the next run.
bool IsBatchOutputName(std::string_view name) {
    if (name == BATCH_LOG_NAME) return true;
    if (name.size() < 6 + 4 || !name.ends_with(".bmp")) return false;
    return std::all_of(name.begin(), name.end() - 4, [](char c) { return c >= '0' && c <= '9'; });
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

FilePtr OpenForReading(const std::string& path) { return FilePtr(platform::OpenFileForReading(path)); }

// Lines end at LF; the last one needs none. Reads in chunks, so memory
// depends on the longest line, not on the number of lines.
class LineReader {
public:
    explicit LineReader(std::FILE* file) : m_file(file), m_buffer(READ_CHUNK) {}

    // The next line without its LF; false at the end of the file. A line
    // longer than MAX_BATCH_LINE is read to its end but not kept: overLong is
    // set and line holds its first MAX_BATCH_LINE bytes.
    bool Next(std::string& line, bool& endedByLf, bool& overLong) {
        line.clear();
        overLong = false;
        bool any = false;
        for (;;) {
            if (m_pos == m_end) {
                m_pos = 0;
                m_end = std::fread(m_buffer.data(), 1, m_buffer.size(), m_file);
                m_nBytesRead += m_end;
                if (m_end == 0) {
                    endedByLf = false;
                    return any;
                }
            }
            any = true;
            const char* start = m_buffer.data() + m_pos;
            const void* lf = std::memchr(start, '\n', m_end - m_pos);
            const size_t length =
                lf ? static_cast<size_t>(static_cast<const char*>(lf) - start) : m_end - m_pos;
            const size_t room = MAX_BATCH_LINE - std::min(line.size(), MAX_BATCH_LINE);
            line.append(start, std::min(length, room));
            overLong = overLong || length > room;
            if (lf) {
                m_pos += length + 1;
                endedByLf = true;
                return true;
            }
            m_pos = m_end;
        }
    }

    uint64_t BytesRead() const { return m_nBytesRead; }

private:
    std::FILE* m_file;
    std::vector<char> m_buffer;
    size_t m_pos = 0;
    size_t m_end = 0;
    uint64_t m_nBytesRead = 0;
};

// First pass: the number of lines, and whether the file is to be read as
// UTF-8 (see InputEncoding).
struct FileSurvey {
    uint64_t m_nLines = 0;
    uint64_t m_nBytes = 0;
    bool m_bUtf8 = false;
    bool m_bBom = false;
};

bool SurveyFile(const std::string& path, InputEncoding encoding, FileSurvey& survey) {
    FilePtr file = OpenForReading(path);
    if (!file) return false;
    std::vector<char> chunk(READ_CHUNK);
    platform::Utf8InputSurvey utf8;
    bool lastWasLf = true, first = true;
    size_t got;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), file.get())) > 0) {
        const std::string_view bytes(chunk.data(), got);
        survey.m_nLines += std::count(bytes.begin(), bytes.end(), '\n');
        survey.m_nBytes += got;
        lastWasLf = bytes.back() == '\n';
        // An encoding given needs only the byte-order mark of the first chunk.
        if (encoding == InputEncoding::Auto || first) utf8.Feed(bytes);
        first = false;
    }
    if (std::ferror(file.get())) return false;
    if (!lastWasLf) ++survey.m_nLines;
    survey.m_bUtf8 = encoding == InputEncoding::Auto ? utf8.IsUtf8() : encoding == InputEncoding::Utf8;
    survey.m_bBom = survey.m_bUtf8 && utf8.StartsWithBom(); // a CP932 file keeps its bytes
    return true;
}

enum class LineStatus { Written, Skipped, WriteFailed };

struct Job {
    uint64_t m_nNumber = 0;
    std::string m_strText;
    bool m_bOverLong = false; // too long for any symbol: skipped, not kept
    LineStatus m_status = LineStatus::Skipped;
    std::string m_strError; // WriteFailed: why, naming the file
    bool m_bDone = false;
    // For a sink: the symbol, and the line as the user wrote it.
    image::MonoImage m_symbol;
    std::string m_strShownText;
};

// What one thread needs to turn lines into files.
struct Worker {
    std::unique_ptr<CQRcodeEncoder> m_pEncoder = std::make_unique<CQRcodeEncoder>();
    CSymbolState m_state;
};

class BatchRun {
public:
    BatchRun(const BatchOptions& options, platform::DesktopServices& desktop, BatchFeedback* feedback,
             const FileSurvey& survey, BatchResult& result)
        : m_options(options), m_desktop(desktop), m_pFeedback(feedback), m_survey(survey), m_result(result),
          m_nPixelSize(platform::settings::ClampBmpSize(options.m_nPixelSize)) {}

    void Lines(std::FILE* file, int threads) {
        LineReader reader(file);
        if (threads <= 1)
            OnThisThread(reader);
        else
            OnWorkers(reader, threads);
    }

    const std::vector<uint64_t>& Logged() const { return m_logged; }
    const std::vector<uint64_t>& Placed() const { return m_placed; }
    bool FolderGone() const { return m_bFolderGone; }

private:
    // Reads the next line into the job: CR before LF dropped, cut at the
    // first zero byte, the byte-order mark of a UTF-8 file removed.
    bool Read(LineReader& reader, Job& job) {
        // A stop request ends the run before the next line.
        if (StopRequested(m_options)) {
            m_result.m_bStopped = true;
            return false;
        }
        if (m_bFolderGone) return false;
        bool endedByLf = false;
        const bool got = reader.Next(job.m_strText, endedByLf, job.m_bOverLong);
        // Fewer bytes than the survey counted: the file was cut while we read
        // it, and a last line without its end is only part of a line.
        const bool cut = !endedByLf && reader.BytesRead() < m_survey.m_nBytes;
        m_result.m_bInputCut = m_result.m_bInputCut || cut;
        if (!got) return false;
        std::string& text = job.m_strText;
        job.m_nNumber = ++m_nRead;
        if (job.m_bOverLong || cut) {
            text.clear(); // logged as not generated, like an empty line
            return true;
        }
        if (endedByLf && !text.empty() && text.back() == '\r') text.pop_back();
        if (const size_t zero = text.find('\0'); zero != std::string::npos) text.resize(zero);
        if (job.m_nNumber == 1 && m_survey.m_bBom && text.starts_with(UTF8_BOM))
            text.erase(0, UTF8_BOM.size());
        return true;
    }

    void Process(Worker& worker, Job& job) const {
        std::string& text = job.m_strText;
        job.m_status = LineStatus::Skipped;
        if (text.empty()) return;
        if (m_options.m_pSink) job.m_strShownText = m_survey.m_bUtf8 ? text : platform::Cp932ToUtf8(text);
        bool keptAsUtf8 = false;
        if (m_survey.m_bUtf8) {
            platform::KeptText kept = platform::TextFromUtf8(text);
            text = std::move(kept.bytes);
            keptAsUtf8 = kept.keptAsUtf8;
        }
        if (m_options.m_bReplaceNewline) ReplaceNewlineMarks(text, !keptAsUtf8);
        if (worker.m_state.ShowSymbol(text, *worker.m_pEncoder,
                                      SymbolCharset(keptAsUtf8, m_options.m_bMarkCp932)) != 1)
            return;
        if (m_options.m_pSink) {
            if (!m_options.m_pSink->Accepts(worker.m_state.SymbolImage().Side())) return;
            job.m_symbol = worker.m_state.SymbolImage();
            job.m_status = LineStatus::Written;
            return;
        }
        const bool bmp = m_options.m_format == image::FileFormat::Bmp;
        // A picture too small to be read is not generated: the line is logged.
        if (bmp && !worker.m_state.IsReadableAt(m_nPixelSize)) return;
        // The bytes the save command would write for this text, or the other format's.
        const std::vector<uint8_t> file =
            bmp ? image::BuildMonochromeBmp(worker.m_state.SymbolImage(), m_nPixelSize)
                : image::BuildModuleFile(m_options.m_format, worker.m_state.SymbolImage(), m_options.m_style);
        // Regular files only: whatever else is at the name (a FIFO, a device)
        // is a line not generated, never a wait.
        job.m_strError.clear();
        if (file.empty()) job.m_strError = "the picture could not be made";
        job.m_status = !file.empty() && platform::WriteFileAtomically(
                                            BatchPath(m_options.m_strFolder, FileName(job.m_nNumber)),
                                            file.data(), file.size(), &job.m_strError,
                                            platform::Durability::Deferred, platform::Targets::RegularOnly)
                           ? LineStatus::Written
                           : LineStatus::WriteFailed;
    }

    // "000001.bmp", or the extension of the format asked for.
    std::string FileName(uint64_t number) const {
        return BatchNumber(number) + image::FileExtension(m_options.m_format);
    }

    // On the calling thread, in input order.
    void Collect(const Job& job) {
        if (m_pFeedback && (!job.m_strText.empty() || job.m_bOverLong))
            m_pFeedback->SetCaption(BATCH_CAPTION_BEGIN + FileName(job.m_nNumber) + BATCH_CAPTION_END);
        switch (job.m_status) {
        case LineStatus::Written:
            ++m_result.m_nWritten;
            if (m_options.m_pSink) {
                m_options.m_pSink->Add(job.m_nNumber, job.m_symbol, job.m_strShownText);
                m_placed.push_back(job.m_nNumber);
            }
            break;
        case LineStatus::WriteFailed:
            ++m_result.m_nWriteFailures;
            m_logged.push_back(job.m_nNumber);
            // A folder that has gone is said once, at the end, not once per line.
            m_bFolderGone = m_bFolderGone || !platform::DirectoryExists(m_options.m_strFolder);
            if (m_bFolderGone) break;
            if (m_options.m_fileErrors == FileErrorMessages::EveryLine || m_result.m_nWriteFailures == 1)
                m_desktop.ShowMessage(FileOpenErrorText(
                    BatchPath(m_options.m_strFolder, FileName(job.m_nNumber)), job.m_strError));
            break;
        case LineStatus::Skipped: m_logged.push_back(job.m_nNumber); break;
        }
        ++m_result.m_nLines;
        if (m_pFeedback)
            m_pFeedback->Progress(m_result.m_nLines, std::max(m_survey.m_nLines, m_result.m_nLines));
    }

    void OnThisThread(LineReader& reader) {
        Worker worker;
        Job job;
        while (Read(reader, job)) {
            Process(worker, job);
            Collect(job);
        }
    }

    // The calling thread reads lines into a ring of slots and collects them in
    // order; the workers take them in order and may finish in any order. At
    // most ring.size() lines are in flight. Empty lines need no worker and are
    // done when read.
    void OnWorkers(LineReader& reader, int threads) {
        std::vector<Job> ring(static_cast<size_t>(threads) * LINES_IN_FLIGHT_PER_THREAD);
        const auto slot = [&](uint64_t index) -> Job& { return ring[index % ring.size()]; };
        std::mutex mutex;
        std::condition_variable workReady, oldestDone;
        std::deque<uint64_t> queue; // lines waiting for a worker, in input order
        uint64_t produced = 0, collected = 0;
        bool closing = false;

        const auto work = [&] {
            Worker worker;
            std::unique_lock lock(mutex);
            for (;;) {
                workReady.wait(lock, [&] { return !queue.empty() || closing; });
                if (queue.empty()) return;
                const uint64_t index = queue.front();
                queue.pop_front();
                Job& job = slot(index);
                lock.unlock();
                Process(worker, job);
                lock.lock();
                job.m_bDone = true;
                if (index == collected) oldestDone.notify_one();
            }
        };

        std::vector<std::thread> pool;
        try {
            for (int i = 0; i < threads; ++i) pool.emplace_back(work);
        } catch (const std::system_error&) {
            // Run with the threads that could be started.
        }
        if (pool.empty()) {
            OnThisThread(reader);
            return;
        }

        bool end = false;
        uint64_t read = 0; // lines read, produced or not yet
        for (;;) {
            // Slots from `collected` on are in use; the rest are free and only
            // this thread touches them until they are published.
            const uint64_t first = read;
            while (!end && read - collected < ring.size()) {
                Job& job = slot(read);
                if (!Read(reader, job)) {
                    end = true;
                    break;
                }
                job.m_bDone = job.m_strText.empty();
                if (job.m_bDone) job.m_status = LineStatus::Skipped;
                ++read;
            }
            uint64_t ready;
            {
                std::unique_lock lock(mutex);
                size_t added = 0;
                for (uint64_t i = first; i < read; ++i)
                    if (!slot(i).m_bDone) queue.push_back(i), ++added;
                produced = read;
                if (added > 1)
                    workReady.notify_all();
                else if (added == 1)
                    workReady.notify_one();
                if (collected == produced) break;
                oldestDone.wait(lock, [&] { return slot(collected).m_bDone; });
                ready = collected;
                while (ready < produced && slot(ready).m_bDone) ++ready;
            }
            for (uint64_t i = collected; i < ready; ++i) Collect(slot(i));
            std::lock_guard lock(mutex);
            collected = ready;
        }
        {
            std::lock_guard lock(mutex);
            closing = true;
        }
        workReady.notify_all();
        for (auto& t : pool) t.join();
    }

    const BatchOptions& m_options;
    platform::DesktopServices& m_desktop;
    BatchFeedback* m_pFeedback;
    const FileSurvey& m_survey;
    BatchResult& m_result;
    const int m_nPixelSize;
    uint64_t m_nRead = 0;
    bool m_bFolderGone = false; // a write failed and the output folder is no longer there
    std::vector<uint64_t> m_logged; // skipped and unwritten lines, in input order
    std::vector<uint64_t> m_placed; // lines given to the sink
};

// A copy of a once-readable input in a file that has no name (it goes with
// the process, however that ends). Over-long lines are copied only as far as
// they are looked at, so that an endless line costs no disk.
class Spool {
public:
    bool Fill(const std::string& source, const BatchOptions& options, BatchFeedback* feedback) {
        if (!m_file.Create()) return false;
        // A FIFO waits here for its writer; a stop request ends the wait.
        platform::OnceReadableInput in;
        if (!in.Open(source)) {
            m_bStopped = errno == EINTR && StopRequested(options);
            return false;
        }
        std::vector<char> chunk(READ_CHUNK);
        std::string kept;
        size_t lineLength = 0;
        uint64_t total = 0;
        for (;;) {
            if (StopRequested(options)) {
                m_bStopped = true;
                return false;
            }
            const long got = in.Read(chunk.data(), chunk.size());
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return got == 0;
            total += static_cast<uint64_t>(got);
            kept.clear();
            for (long i = 0; i < got; ++i) {
                const char c = chunk[static_cast<size_t>(i)];
                if (c == '\n') {
                    lineLength = 0;
                    kept += c;
                } else if (lineLength++ <= MAX_BATCH_LINE) {
                    kept += c;
                }
            }
            if (!m_file.Append(kept)) return false;
            if (feedback) feedback->Spooling(total);
        }
    }
    bool Stopped() const { return m_bStopped; }
    std::string Path() const { return m_file.ReadPath(); }

private:
    platform::AnonymousFile m_file;
    bool m_bStopped = false;
};

} // namespace

std::string BatchNumber(uint64_t number) {
    char text[24];
    std::snprintf(text, sizeof text, "%.6llu", static_cast<unsigned long long>(number));
    return text;
}

std::string BatchPath(const std::string& folder, std::string_view name) {
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    path += folder;
    path += platform::PATH_SEPARATOR;
    path += name;
    return path;
}

void ReplaceNewlineMarks(std::string& text, bool cp932) {
    if (text.find(NEWLINE_MARK) == std::string::npos) return;
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text.compare(i, NEWLINE_MARK.size(), NEWLINE_MARK) == 0) {
            out += "\r\n";
            i += NEWLINE_MARK.size();
        } else if (cp932 && platform::IsCp932LeadByte(static_cast<unsigned char>(text[i])) &&
                   i + 1 < text.size()) {
            out.append(text, i, 2); // a double-byte character, whatever its second byte
            i += 2;
        } else {
            out += text[i++];
        }
    }
    text = std::move(out);
}

std::string BuildBatchLog(const std::vector<uint64_t>& numbers) {
    std::string log = platform::Utf8ToCp932(LOG_HEADING);
    log += "\r\n------\r\n";
    log.reserve(log.size() + numbers.size() * 8);
    for (uint64_t number : numbers) {
        log += BatchNumber(number);
        log += "\r\n";
    }
    return log;
}

namespace {
// A FIFO or device at the log's name is refused like one at a file's name.
bool WriteLog(BatchResult& result, const std::vector<uint64_t>& logged) {
    return platform::WriteFileAtomically(result.m_strLogPath, BuildBatchLog(logged), &result.m_strLogError,
                                         platform::Durability::Flush, platform::Targets::RegularOnly);
}
} // namespace

std::string StoppedMessage(uint64_t lines, uint64_t written) {
    return STOPPED_TEXT + std::to_string(lines) + STOPPED_LINES + std::to_string(written) + STOPPED_FILES;
}

BatchResult CBatchEngine::Stopped(const BatchOptions& options, BatchResult& result,
                                  const std::vector<uint64_t>& logged) {
    result.m_outcome = BatchOutcome::Stopped;
    result.m_bStopped = true;
    std::string message = StoppedMessage(result.m_nLines, result.m_nWritten);
    result.m_strLogPath = BatchPath(options.m_strFolder, BATCH_LOG_NAME);
    if (!logged.empty() && WriteLog(result, logged)) message += "\n" + result.m_strLogPath + LOG_SAVED_TEXT;
    m_desktop.ShowMessage(message, platform::MessageIcon::Information);
    return result;
}

BatchResult CBatchEngine::Run(const BatchOptions& options) {
    BatchResult result;
    if (!platform::FileExists(options.m_strTextFile)) {
        result.m_outcome = BatchOutcome::TextFileMissing;
        m_desktop.ShowMessage(options.m_strTextFile + FILE_NOT_FOUND_TEXT);
        return result;
    }
    if (!platform::DirectoryExists(options.m_strFolder)) {
        result.m_outcome = BatchOutcome::FolderMissing;
        m_desktop.ShowMessage(options.m_strFolder + FOLDER_NOT_FOUND_TEXT);
        return result;
    }
    // Temporary files left by a run that was killed mid-write.
    platform::RemoveStaleTempFiles(options.m_strFolder, IsBatchOutputName);

    // The file is read twice (survey, then lines): an input that can be read
    // only once is copied aside first, into a file without a name.
    std::string textFile = options.m_strTextFile;
    Spool spool;
    if (!platform::IsRegularFile(textFile)) {
        if (!spool.Fill(textFile, options, m_pFeedback)) {
            if (spool.Stopped()) return Stopped(options, result, {});
            result.m_outcome = BatchOutcome::TextFileUnreadable;
            return result;
        }
        textFile = spool.Path();
    }
    FileSurvey survey;
    FilePtr file;
    if (!SurveyFile(textFile, options.m_inputEncoding, survey) || !(file = OpenForReading(textFile))) {
        result.m_outcome = BatchOutcome::TextFileUnreadable;
        return result;
    }
    result.m_bUtf8Input = survey.m_bUtf8;

    int threads = options.m_nThreads;
    if (threads <= 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    threads = std::min(threads, MAX_THREADS);

    BatchRun run(options, m_desktop, m_pFeedback, survey, result);
    run.Lines(file.get(), threads);
    file.reset();
    if (result.m_nWritten > 0) platform::FlushFileSystemOf(options.m_strFolder);
    if (options.m_pFrameState) options.m_pFrameState->ShowSymbol("");

    std::vector<uint64_t> logged = run.Logged();
    if (options.m_pSink && !options.m_pSink->Finish()) {
        // Nothing of the sheet reached the disk: its lines gave no output.
        m_desktop.ShowMessage(FILE_OPEN_ERROR_TEXT);
        result.m_nWriteFailures += result.m_nWritten;
        result.m_nWritten = 0;
        std::vector<uint64_t> all;
        std::merge(logged.begin(), logged.end(), run.Placed().begin(), run.Placed().end(),
                   std::back_inserter(all));
        logged = std::move(all);
    }
    result.m_strLogPath = BatchPath(options.m_strFolder, BATCH_LOG_NAME);
    result.m_nSkipped = logged.size();
    if (run.FolderGone()) {
        // Nothing more can be written there, the log neither.
        result.m_outcome = BatchOutcome::FolderGone;
        m_desktop.ShowMessage(options.m_strFolder + FOLDER_NOT_FOUND_TEXT + "\n" +
                              StoppedMessage(result.m_nLines, result.m_nWritten));
        return result;
    }
    if (result.m_bInputCut) m_desktop.ShowMessage(options.m_strTextFile + INPUT_CUT_TEXT);
    if (result.m_bStopped) return Stopped(options, result, logged);
    if (logged.empty()) {
        result.m_outcome = BatchOutcome::AllWritten;
        m_desktop.ShowMessage(FINISHED_TEXT, platform::MessageIcon::Information);
        return result;
    }
    if (!WriteLog(result, logged)) {
        result.m_outcome = BatchOutcome::LogNotWritten;
        return result;
    }
    result.m_outcome = BatchOutcome::LinesLogged;
    const std::string question =
        std::string(FINISHED_TEXT) + "\n" + result.m_strLogPath + LOG_SAVED_TEXT + "\n" + SHOW_LOG_QUESTION;
    if (m_desktop.AskYesNo(question, platform::MessageIcon::Information)) {
        if (options.m_showLog)
            options.m_showLog(result.m_strLogPath);
        else
            platform::OpenOrSayNoProgram(m_desktop, result.m_strLogPath, true);
    }
    return result;
}

bool BatchDialogStaysOpen(BatchOutcome outcome) {
    switch (outcome) {
    case BatchOutcome::TextFileMissing:
    case BatchOutcome::FolderMissing:
    case BatchOutcome::TextFileUnreadable: return true;
    case BatchOutcome::AllWritten:
    case BatchOutcome::LinesLogged:
    case BatchOutcome::LogNotWritten:
    case BatchOutcome::Stopped:
    case BatchOutcome::FolderGone: break;
    }
    return false;
}

} // namespace app
