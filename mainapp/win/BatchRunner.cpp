#include "mainapp/win/BatchRunner.h"

#include "platform/DesktopServices.h"

#include <mutex>

namespace mosaikon::win {

namespace {

// Sent by the run's thread: a call (a std::function<void()>*) to make on the
// window's thread, which answers it even inside a message box of its own.
constexpr UINT WM_BATCH_CALL = WM_APP + 0x51;
// Posted by the run's thread: the caption or the progress changed.
constexpr UINT WM_BATCH_FEEDBACK = WM_APP + 0x52;
// Posted by the run's thread when the run has ended.
constexpr UINT WM_BATCH_DONE = WM_APP + 0x53;

} // namespace

// The desktop services as the run's thread uses them: every call is made on
// the window's thread, which owns the windows the services show.
class CBatchRunner::ThreadDesktop final : public platform::DesktopServices {
public:
    explicit ThreadDesktop(platform::DesktopServices& desktop) : m_desktop(desktop) {}
    void Attach(HWND window) { m_hWindow = window; }

    // Makes call on the window's thread and returns when it is done.
    void Call(const std::function<void()>& call) {
        if (!m_hWindow || ::GetWindowThreadProcessId(m_hWindow, nullptr) == ::GetCurrentThreadId())
            call();
        else
            ::SendMessageW(m_hWindow, WM_BATCH_CALL, 0, reinterpret_cast<LPARAM>(&call));
    }

    void ShowMessage(const std::string& text, platform::MessageIcon icon) override {
        Call([&] { m_desktop.ShowMessage(text, icon); });
    }
    bool AskYesNo(const std::string& text, platform::MessageIcon icon) override {
        bool yes = false;
        Call([&] { yes = m_desktop.AskYesNo(text, icon); });
        return yes;
    }
    std::optional<std::string> GetSaveFileName(const std::vector<platform::FileFilter>& filters,
                                               const std::string& defaultSuffix,
                                               const std::string& suggestedName) override {
        std::optional<std::string> path;
        Call([&] { path = m_desktop.GetSaveFileName(filters, defaultSuffix, suggestedName); });
        return path;
    }
    void FileWritten(const std::string& path) override {
        Call([&] { m_desktop.FileWritten(path); });
    }
    std::optional<std::string> GetOpenFileName(const std::vector<platform::FileFilter>& filters,
                                               const std::string& defaultSuffix) override {
        std::optional<std::string> path;
        Call([&] { path = m_desktop.GetOpenFileName(filters, defaultSuffix); });
        return path;
    }
    std::optional<std::string> BrowseForFolder(const std::string& title) override {
        std::optional<std::string> folder;
        Call([&] { folder = m_desktop.BrowseForFolder(title); });
        return folder;
    }
    bool ShellOpen(const std::string& documentOrAddress) override {
        bool opened = false;
        Call([&] { opened = m_desktop.ShellOpen(documentOrAddress); });
        return opened;
    }
    bool HasProgramFor(const std::string& path) override {
        bool has = false;
        Call([&] { has = m_desktop.HasProgramFor(path); });
        return has;
    }
    bool OpenInTextEditor(const std::string& path) override {
        bool opened = false;
        Call([&] { opened = m_desktop.OpenInTextEditor(path); });
        return opened;
    }
    bool LaunchProgram(const std::string& programPath, const std::vector<std::string>& arguments) override {
        bool launched = false;
        Call([&] { launched = m_desktop.LaunchProgram(programPath, arguments); });
        return launched;
    }

private:
    platform::DesktopServices& m_desktop;
    HWND m_hWindow = nullptr;
};

// Caption and progress from the run's thread: the latest of each is kept and
// the window told once until it has taken them, so that a fast run never
// floods its message queue.
class CBatchRunner::Feedback final : public app::BatchFeedback {
public:
    void Attach(HWND window) { m_hWindow = window; }
    void SetCaption(const std::string& caption) override {
        {
            const std::lock_guard lock(m_mutex);
            m_strCaption = caption;
        }
        Notify();
    }
    void Progress(uint64_t linesDone, uint64_t linesInFile) override {
        {
            const std::lock_guard lock(m_mutex);
            m_nDone = linesDone;
            m_nTotal = linesInFile;
            m_bProgress = true;
        }
        Notify();
    }

    struct Snapshot {
        std::string m_strCaption;
        uint64_t m_nDone = 0;
        uint64_t m_nTotal = 0;
        bool m_bProgress = false;
    };
    // On the window's thread: what has arrived since the last time.
    Snapshot Take() {
        m_bPosted = false;
        const std::lock_guard lock(m_mutex);
        Snapshot snapshot{std::move(m_strCaption), m_nDone, m_nTotal, m_bProgress};
        m_strCaption.clear();
        m_bProgress = false;
        return snapshot;
    }

private:
    void Notify() {
        if (!m_bPosted.exchange(true)) ::PostMessageW(m_hWindow, WM_BATCH_FEEDBACK, 0, 0);
    }

    HWND m_hWindow = nullptr;
    std::atomic<bool> m_bPosted{false};
    std::mutex m_mutex;
    std::string m_strCaption;
    uint64_t m_nDone = 0;
    uint64_t m_nTotal = 0;
    bool m_bProgress = false;
};

CBatchRunner::CBatchRunner(platform::DesktopServices& desktop)
    : m_pDesktop(std::make_unique<ThreadDesktop>(desktop)), m_pFeedback(std::make_unique<Feedback>()) {}

CBatchRunner::~CBatchRunner() {
    if (!m_worker.joinable()) return;
    m_stop = true;
    // The run may be waiting for this thread to answer a call: the calls sent
    // are answered until it has ended.
    while (!m_bFinished) {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_SENDMESSAGE);
        MSG message;
        ::PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    m_worker.join();
}

void CBatchRunner::Start(HWND window, app::BatchOptions options) {
    if (m_worker.joinable()) return;
    m_pDesktop->Attach(window);
    m_pFeedback->Attach(window);
    m_stop = false;
    m_bFinished = false;
    options.m_pStop = &m_stop;
    if (options.m_showLog)
        options.m_showLog = [this, show = std::move(options.m_showLog)](const std::string& path) {
            m_pDesktop->Call([&] { show(path); });
        };
    m_worker = std::thread([this, window, options = std::move(options)] {
        m_result = app::CBatchEngine(*m_pDesktop, m_pFeedback.get()).Run(options);
        m_bFinished = true;
        ::PostMessageW(window, WM_BATCH_DONE, 0, 0);
    });
}

void CBatchRunner::Deliver() {
    const Feedback::Snapshot snapshot = m_pFeedback->Take();
    if (!snapshot.m_strCaption.empty() && m_onCaption) m_onCaption(snapshot.m_strCaption);
    if (snapshot.m_bProgress && m_onProgress) m_onProgress(snapshot.m_nDone, snapshot.m_nTotal);
}

bool CBatchRunner::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    (void)wParam;
    switch (message) {
    case WM_BATCH_CALL: (*reinterpret_cast<const std::function<void()>*>(lParam))(); return true;
    case WM_BATCH_FEEDBACK: Deliver(); return true;
    case WM_BATCH_DONE:
        if (!m_worker.joinable()) return true;
        m_worker.join();
        Deliver(); // what came last
        if (m_onDone) m_onDone(m_result);
        return true;
    default: return false;
    }
}

} // namespace mosaikon::win
