// The batch dialog's run on a thread of its own, for a window on this
// thread (a message-only window, so no display is needed): every message and
// question reaches the desktop on the window's thread, the log is shown
// there, captions and progress arrive there in order, and the files are the
// save command's bytes.

// Before any header that brings <windows.h>, whose macros would rename the
// double's GetOpenFileName and GetSaveFileName here.
#include "platform/ScriptedDesktopServices.h"

#include "app/AppTexts.h"
#include "app/SymbolState.h"
#include "image/MonoBitmap.h"
#include "mainapp/win/BatchRunner.h"
#include "platform/win/WideText.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>
#include <windows.h>

using mosaikon::win::CBatchRunner;

namespace {

std::wstring W(const std::string& utf8) { return platform::win::Wide(utf8); }

// The file's whole content, or nullopt when it cannot be opened, so that a test can also expect a
// file not to be there. A successful read of 0 bytes marks the end.
std::optional<std::string> FileBytes(const std::string& path) {
    const HANDLE file =
        ::CreateFileW(W(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    std::string content;
    char buffer[4096];
    DWORD got = 0;
    while (::ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) content.append(buffer, got);
    ::CloseHandle(file);
    return content;
}

// CREATE_ALWAYS empties an existing file first, so a test may write a second, shorter input over
// the first. The handle must be closed before the run starts, because a share mode of 0 keeps
// other openers out.
void WriteBytes(const std::string& path, const std::string& bytes) {
    const HANDLE file = ::CreateFileW(W(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::CloseHandle(file);
}

// The scripted desktop, noting on which thread each message and question came.
class ThreadNotingDesktop final : public platform::ScriptedDesktopServices {
public:
    // The thread is noted before the call is passed on; the scripted base class still records the
    // text.
    void ShowMessage(const std::string& text, platform::MessageIcon icon) override {
        m_threads.push_back(::GetCurrentThreadId());
        ScriptedDesktopServices::ShowMessage(text, icon);
    }
    // Questions go into the same list as messages, so one comparison of m_threads covers both.
    bool AskYesNo(const std::string& text, platform::MessageIcon icon) override {
        m_threads.push_back(::GetCurrentThreadId());
        return ScriptedDesktopServices::AskYesNo(text, icon);
    }
    std::vector<DWORD> m_threads;
};

// Offers each message to the runner first and leaves to Windows what it does not handle. The
// runner pointer is null while CreateWindowExW is still sending its first messages, since the
// fixture stores it only afterwards.
LRESULT CALLBACK RunnerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* runner = reinterpret_cast<CBatchRunner*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (runner && runner->HandleMessage(message, wParam, lParam)) return 0;
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// Ties a runner to a hidden window of the test's thread and collects what its callbacks report. A
// test writes m_strText, calls RunToEnd and then looks at m_result, the lists and the files in
// m_strOut.
class BatchRunner : public testing::Test {
protected:
    BatchRunner() {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = RunnerWindowProc;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"MosaikonBatchRunnerTest";
        ::RegisterClassW(&windowClass);
        // HWND_MESSAGE as the parent makes the window message-only: it is never shown, but it
        // receives posted and sent messages.
        m_hWindow = ::CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                      windowClass.hInstance, nullptr);
        ::SetWindowLongPtrW(m_hWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&m_runner));
        m_runner.m_onCaption = [this](const std::string& caption) { m_captions.push_back(caption); };
        // The pair is stored before the test's own hook runs, so a hook that stops the run still
        // leaves its progress in the list.
        m_runner.m_onProgress = [this](std::uint64_t done, std::uint64_t total) {
            m_progress.push_back({done, total});
            if (m_onProgress) m_onProgress();
        };
        m_runner.m_onDone = [this](const app::BatchResult& result) { m_result = result; };
        m_strText = m_folder.Path() + "\\lines.txt";
        m_strOut = m_folder.Path() + "\\out";
        ::CreateDirectoryW(W(m_strOut).c_str(), nullptr);
    }
    // Runs before the members are destroyed, so the messages that DestroyWindow sends still find a
    // living m_runner behind the window's pointer.
    ~BatchRunner() override { ::DestroyWindow(m_hWindow); }

    // Starts the run and answers the window's messages until it has ended.
    void RunToEnd(app::BatchOptions options) {
        // The text file, folder and size are set here whatever the caller passed; 150 must match
        // the size used in Bmp.
        options.m_strTextFile = m_strText;
        options.m_strFolder = m_strOut;
        options.m_nPixelSize = 150;
        m_runner.Start(m_hWindow, std::move(options));
        // No message has been dispatched yet, so the run cannot have been reported as done to this
        // thread, however short it is.
        ASSERT_TRUE(m_runner.IsRunning());
        // GetMessageW sleeps until something arrives, and m_onDone fills m_result from within the
        // loop. m_result must therefore be empty on entry; a result left from an earlier run would
        // end the loop before its first message.
        MSG message;
        while (!m_result && ::GetMessageW(&message, nullptr, 0, 0) > 0) ::DispatchMessageW(&message);
        EXPECT_FALSE(m_runner.IsRunning());
    }
    // The expected file, built directly from the symbol without the runner. EXPECT is used because
    // ASSERT needs a function that returns void.
    std::string Bmp(const std::string& text) const {
        app::CSymbolState state;
        EXPECT_EQ(state.ShowSymbol(text), 1);
        const std::vector<uint8_t> bytes = image::BuildMonochromeBmp(state.SymbolImage(), 150);
        return {bytes.begin(), bytes.end()};
    }

    TempFolder m_folder;
    std::string m_strText, m_strOut;
    // Declared before m_runner, which is constructed with it, and so destroyed after it.
    ThreadNotingDesktop m_desktop;
    CBatchRunner m_runner{m_desktop};
    HWND m_hWindow = nullptr;
    std::vector<std::string> m_captions;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> m_progress;
    // Empty unless a test wants to act in the middle of a run.
    std::function<void()> m_onProgress;
    std::optional<app::BatchResult> m_result;
};

TEST_F(BatchRunner, LinesBecomeTheSaveCommandsFilesAndTheLogIsAskedForAndShownOnTheWindowsThread) {
    // Three lines, the second one empty. Files are numbered by line and not by symbol, so B
    // becomes 000003.bmp and 000002.bmp is left out.
    WriteBytes(m_strText, "A\n\nB");
    // Queued before the run, as the question is answered while RunToEnd is still dispatching
    // messages.
    m_desktop.QueueAnswer(true);
    std::vector<DWORD> logShownOn;
    std::string logShown;
    app::BatchOptions options;
    // Capturing locals by reference works here because RunToEnd does not return before the run has
    // ended.
    options.m_showLog = [&](const std::string& path) {
        logShownOn.push_back(::GetCurrentThreadId());
        logShown = path;
    };
    RunToEnd(options);
    ASSERT_TRUE(m_result);
    EXPECT_EQ(m_result->m_outcome, app::BatchOutcome::LinesLogged);
    EXPECT_EQ(FileBytes(m_strOut + "\\000001.bmp"), Bmp("A"));
    EXPECT_FALSE(FileBytes(m_strOut + "\\000002.bmp"));
    EXPECT_EQ(FileBytes(m_strOut + "\\000003.bmp"), Bmp("B"));
    const std::string log = m_strOut + "\\mosaikon.log";
    EXPECT_EQ(FileBytes(log), app::BuildBatchLog({2}));
    // The question names the log; it and the log came to this thread.
    ASSERT_EQ(m_desktop.Events().size(), 1u);
    EXPECT_EQ(m_desktop.Events()[0].text, std::string(app::FINISHED_TEXT) + "\n" + log + app::LOG_SAVED_TEXT +
                                              "\n" + app::SHOW_LOG_QUESTION);
    // A list with exactly one entry: one question, no further message, and this thread's id.
    EXPECT_EQ(m_desktop.m_threads, std::vector<DWORD>{::GetCurrentThreadId()});
    EXPECT_EQ(logShownOn, std::vector<DWORD>{::GetCurrentThreadId()});
    EXPECT_EQ(logShown, log);
    // The last caption and the last progress arrived, whatever came between.
    ASSERT_FALSE(m_captions.empty());
    EXPECT_EQ(m_captions.back(), "QRｺｰﾄﾞ一括生成【000003.bmp】出力中");
    ASSERT_FALSE(m_progress.empty());
    // Progress counts lines, not files: 3 of 3 although two files were written.
    EXPECT_EQ(m_progress.back(), (std::pair<std::uint64_t, std::uint64_t>{3, 3}));
}

// The text file is deliberately never written, so the run ends with one message and without any
// progress.
TEST_F(BatchRunner, MissingTextFileIsSaidOnTheWindowsThread) {
    app::BatchOptions options;
    RunToEnd(options);
    ASSERT_TRUE(m_result);
    EXPECT_EQ(m_result->m_outcome, app::BatchOutcome::TextFileMissing);
    ASSERT_EQ(m_desktop.Messages().size(), 1u);
    EXPECT_EQ(m_desktop.Messages()[0].text, m_strText + app::FILE_NOT_FOUND_TEXT);
    EXPECT_EQ(m_desktop.m_threads, std::vector<DWORD>{::GetCurrentThreadId()});
    EXPECT_TRUE(m_progress.empty());
}

TEST_F(BatchRunner, StopEndsTheRunAfterTheLinesInHand) {
    std::string lines;
    // Enough lines that the run is still busy when the first progress reaches the window and the
    // hook calls Stop.
    for (int i = 0; i < 20000; ++i) lines += "line " + std::to_string(i) + "\n";
    WriteBytes(m_strText, lines);
    m_onProgress = [this] { m_runner.Stop(); };
    RunToEnd(app::BatchOptions{});
    ASSERT_TRUE(m_result);
    EXPECT_EQ(m_result->m_outcome, app::BatchOutcome::Stopped);
    EXPECT_LT(m_result->m_nLines, 20000u);
    // No line is empty, so each line taken up gives a file. Equal counts show that the lines in
    // hand were finished and not dropped.
    EXPECT_EQ(m_result->m_nWritten, m_result->m_nLines);
    ASSERT_EQ(m_desktop.Messages().size(), 1u);
    EXPECT_EQ(m_desktop.Messages()[0].text, app::StoppedMessage(m_result->m_nLines, m_result->m_nWritten));
    EXPECT_EQ(m_desktop.m_threads, std::vector<DWORD>{::GetCurrentThreadId()});
    // A run can follow on the same runner.
    m_result.reset();
    // Left in place, the hook would stop the second run too.
    m_onProgress = nullptr;
    WriteBytes(m_strText, "C\n");
    RunToEnd(app::BatchOptions{});
    ASSERT_TRUE(m_result);
    EXPECT_EQ(m_result->m_outcome, app::BatchOutcome::AllWritten);
    // Numbering starts again at 000001 in the same folder, so the bytes for C also show that a
    // file of that name from the first run is replaced.
    EXPECT_EQ(FileBytes(m_strOut + "\\000001.bmp"), Bmp("C"));
}

} // namespace
