// A DesktopServices for tests: dialogs and questions are answered from queues
// that the test fills beforehand, and everything the code under test asks of
// the desktop is recorded in order, so a flow can run headless and its
// messages be checked exactly.
//
// A dialog or question with no scripted answer left counts as an unscripted
// request and is answered with cancel (dialogs) or No (questions); tests check
// UnscriptedRequests() to catch a flow that asked more than expected.
#pragma once

#include "platform/DesktopServices.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class ScriptedDesktopServices : public DesktopServices {
public:
    enum class EventKind {
        Message,
        Question,
        SaveDialog,
        OpenDialog,
        FolderDialog,
        ShellOpen,
        TextEditor,
        Launch
    };

    // One request to the desktop. text is the message or question, the dialog's
    // answer (empty when cancelled), the folder browser's title, the document,
    // the edited file or the program; arguments are the launched program's.
    struct Event {
        EventKind kind = EventKind::Message;
        std::string text;
        MessageIcon icon = MessageIcon::None;
        std::vector<std::string> arguments;
        std::vector<FileFilter> filters; // file dialogs
        std::string defaultSuffix; // file dialogs
        std::string suggestedName; // save dialogs
        bool answered = false; // dialogs and questions: a scripted answer was used
        bool operator==(const Event&) const = default;
    };

    struct Shown {
        std::string text;
        MessageIcon icon;
        bool operator==(const Shown&) const = default;
    };

    struct Launched {
        std::string program;
        std::vector<std::string> arguments;
        bool operator==(const Launched&) const = default;
    };

    // The script. A file dialog returns the queued path exactly as given: it is
    // the dialog's result, default suffix already applied.
    void QueueSaveFileName(std::string path) { m_saveAnswers.emplace_back(std::move(path)); }
    void QueueSaveCancel() { m_saveAnswers.emplace_back(std::nullopt); }
    void QueueOpenFileName(std::string path) { m_openAnswers.emplace_back(std::move(path)); }
    void QueueOpenCancel() { m_openAnswers.emplace_back(std::nullopt); }
    void QueueFolder(std::string folder) { m_folderAnswers.emplace_back(std::move(folder)); }
    void QueueFolderCancel() { m_folderAnswers.emplace_back(std::nullopt); }
    void QueueAnswer(bool yes) { m_yesNoAnswers.push_back(yes); }
    // What ShellOpen, OpenInTextEditor and LaunchProgram report (true by default).
    void SetActionResult(bool result) { m_bActionResult = result; }
    // What HasProgramFor reports (true by default).
    void SetProgramAvailable(bool available) { m_bProgramAvailable = available; }

    // DesktopServices
    void ShowMessage(const std::string& text, MessageIcon icon = MessageIcon::None) override;
    bool AskYesNo(const std::string& text, MessageIcon icon = MessageIcon::Information) override;
    std::optional<std::string> GetSaveFileName(const std::vector<FileFilter>& filters,
                                               const std::string& defaultSuffix,
                                               const std::string& suggestedName = {}) override;
    void FileWritten(const std::string& path) override { m_written.push_back(path); }
    std::optional<std::string> GetOpenFileName(const std::vector<FileFilter>& filters,
                                               const std::string& defaultSuffix) override;
    std::optional<std::string> BrowseForFolder(const std::string& title) override;
    bool ShellOpen(const std::string& documentOrAddress) override;
    bool HasProgramFor(const std::string&) override { return m_bProgramAvailable; }
    bool OpenInTextEditor(const std::string& path) override;
    bool LaunchProgram(const std::string& programPath, const std::vector<std::string>& arguments) override;

    // The record.
    const std::vector<Event>& Events() const { return m_events; }
    std::vector<Shown> Messages() const; // ShowMessage calls
    std::vector<Shown> Questions() const; // AskYesNo calls
    std::vector<std::string> ShellOpened() const;
    std::vector<std::string> EditorOpened() const;
    std::vector<Launched> Launches() const;
    // The files reported written (FileWritten), in order.
    const std::vector<std::string>& WrittenFiles() const { return m_written; }
    int UnscriptedRequests() const { return m_nUnscripted; }
    // Scripted answers not asked for yet, all queues together.
    std::size_t PendingAnswers() const;
    void ClearRecord();

private:
    std::optional<std::string> FileDialog(EventKind kind, std::deque<std::optional<std::string>>& answers,
                                          const std::vector<FileFilter>& filters,
                                          const std::string& defaultSuffix);
    std::vector<Shown> ShownOf(EventKind kind) const;
    std::vector<std::string> TextsOf(EventKind kind) const;

    std::deque<std::optional<std::string>> m_saveAnswers;
    std::deque<std::optional<std::string>> m_openAnswers;
    std::deque<std::optional<std::string>> m_folderAnswers;
    std::deque<bool> m_yesNoAnswers;
    bool m_bActionResult = true;
    bool m_bProgramAvailable = true;
    std::vector<Event> m_events;
    std::vector<std::string> m_written;
    int m_nUnscripted = 0;
};

} // namespace platform
