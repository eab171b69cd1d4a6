/*
 * Plays the user's desktop without showing or starting anything: each request is appended to one
 * event list, and the reply comes from answers queued beforehand. Questions and dialogs take the
 * front of their own queue, and an empty queue gives a refusal and raises the unscripted count.
 * Requests to open or launch something return one shared preset result. The query methods filter
 * the event list by kind, so their results keep the order of the calls.
 */
#include "platform/ScriptedDesktopServices.h"

namespace platform {
namespace {

// Fills in what all kinds share. Callers add the fields special to their kind, and those left
// alone keep their initial values.
ScriptedDesktopServices::Event MakeEvent(ScriptedDesktopServices::EventKind kind, const std::string& text,
                                         MessageIcon icon = MessageIcon::None) {
    ScriptedDesktopServices::Event event;
    event.kind = kind;
    event.text = text;
    event.icon = icon;
    return event;
}

} // namespace

void ScriptedDesktopServices::ShowMessage(const std::string& text, MessageIcon icon) {
    m_events.push_back(MakeEvent(EventKind::Message, text, icon));
}

// Without a queued answer the reply is no, and the recorded event is not marked as answered, which
// tells it from a scripted no.
bool ScriptedDesktopServices::AskYesNo(const std::string& text, MessageIcon icon) {
    Event event = MakeEvent(EventKind::Question, text, icon);
    bool yes = false;
    if (m_yesNoAnswers.empty()) {
        ++m_nUnscripted;
    } else {
        yes = m_yesNoAnswers.front();
        m_yesNoAnswers.pop_front();
        event.answered = true;
    }
    m_events.push_back(std::move(event));
    return yes;
}

// Each queued answer is itself optional: an empty one plays a cancelled dialog and still counts as
// answered. A missing one also returns nullopt but raises the unscripted count.
std::optional<std::string>
ScriptedDesktopServices::FileDialog(EventKind kind, std::deque<std::optional<std::string>>& answers,
                                    const std::vector<FileFilter>& filters,
                                    const std::string& defaultSuffix) {
    Event event = MakeEvent(kind, std::string());
    event.filters = filters;
    event.defaultSuffix = defaultSuffix;
    std::optional<std::string> answer;
    if (answers.empty()) {
        ++m_nUnscripted;
    } else {
        answer = std::move(answers.front());
        answers.pop_front();
        event.answered = true;
    }
    // Records the chosen path, or an empty text when nothing was chosen.
    event.text = answer.value_or(std::string());
    m_events.push_back(std::move(event));
    return answer;
}

std::optional<std::string> ScriptedDesktopServices::GetSaveFileName(const std::vector<FileFilter>& filters,
                                                                    const std::string& defaultSuffix,
                                                                    const std::string& suggestedName) {
    std::optional<std::string> answer =
        FileDialog(EventKind::SaveDialog, m_saveAnswers, filters, defaultSuffix);
    // Relies on FileDialog having just appended its event, so nothing may be recorded between the
    // two statements.
    m_events.back().suggestedName = suggestedName;
    return answer;
}

std::optional<std::string> ScriptedDesktopServices::GetOpenFileName(const std::vector<FileFilter>& filters,
                                                                    const std::string& defaultSuffix) {
    return FileDialog(EventKind::OpenDialog, m_openAnswers, filters, defaultSuffix);
}

std::optional<std::string> ScriptedDesktopServices::BrowseForFolder(const std::string& title) {
    // Here the event's text is the title shown to the user, not the folder returned.
    Event event = MakeEvent(EventKind::FolderDialog, title);
    std::optional<std::string> answer;
    if (m_folderAnswers.empty()) {
        ++m_nUnscripted;
    } else {
        answer = std::move(m_folderAnswers.front());
        m_folderAnswers.pop_front();
        event.answered = true;
    }
    m_events.push_back(std::move(event));
    return answer;
}

bool ScriptedDesktopServices::ShellOpen(const std::string& documentOrAddress) {
    m_events.push_back(MakeEvent(EventKind::ShellOpen, documentOrAddress));
    // The same preset result serves the text editor and program launches too, and the request is
    // recorded whether it reports success or failure.
    return m_bActionResult;
}

bool ScriptedDesktopServices::OpenInTextEditor(const std::string& path) {
    m_events.push_back(MakeEvent(EventKind::TextEditor, path));
    return m_bActionResult;
}

bool ScriptedDesktopServices::LaunchProgram(const std::string& programPath,
                                            const std::vector<std::string>& arguments) {
    Event event = MakeEvent(EventKind::Launch, programPath);
    event.arguments = arguments;
    m_events.push_back(std::move(event));
    return m_bActionResult;
}

// Returns copies, so the result stays usable after ClearRecord.
std::vector<ScriptedDesktopServices::Shown> ScriptedDesktopServices::ShownOf(EventKind kind) const {
    std::vector<Shown> shown;
    for (const Event& event : m_events) {
        if (event.kind == kind) shown.push_back({event.text, event.icon});
    }
    return shown;
}

std::vector<std::string> ScriptedDesktopServices::TextsOf(EventKind kind) const {
    std::vector<std::string> texts;
    for (const Event& event : m_events) {
        if (event.kind == kind) texts.push_back(event.text);
    }
    return texts;
}

std::vector<ScriptedDesktopServices::Shown> ScriptedDesktopServices::Messages() const {
    return ShownOf(EventKind::Message);
}
std::vector<ScriptedDesktopServices::Shown> ScriptedDesktopServices::Questions() const {
    return ShownOf(EventKind::Question);
}
std::vector<std::string> ScriptedDesktopServices::ShellOpened() const {
    return TextsOf(EventKind::ShellOpen);
}
std::vector<std::string> ScriptedDesktopServices::EditorOpened() const {
    return TextsOf(EventKind::TextEditor);
}

std::vector<ScriptedDesktopServices::Launched> ScriptedDesktopServices::Launches() const {
    std::vector<Launched> launches;
    for (const Event& event : m_events) {
        if (event.kind == EventKind::Launch) launches.push_back({event.text, event.arguments});
    }
    return launches;
}

// Answers queued but not yet used, over all four queues. Zero after a run means that every
// scripted answer was asked for.
std::size_t ScriptedDesktopServices::PendingAnswers() const {
    return m_saveAnswers.size() + m_openAnswers.size() + m_folderAnswers.size() + m_yesNoAnswers.size();
}

// Forgets what has happened but not what is scripted: queued answers and the preset action result
// stay in force.
void ScriptedDesktopServices::ClearRecord() {
    m_events.clear();
    m_written.clear();
    m_nUnscripted = 0;
}

} // namespace platform
