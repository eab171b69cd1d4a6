// Every message box, file dialog, folder browser, shell open and program launch
// goes through this interface. The programs install the Qt implementation; the
// tests install ScriptedDesktopServices, which answers dialogs from a script and
// records what was shown.
//
// All texts here are UTF-8 (paths are native); CP932 texts are converted by the
// caller before they are shown.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class MessageIcon { None, Information, Warning, Error };

struct FileFilter {
    std::string description; // "モノクロ ビットマップ (*.bmp)"
    std::string pattern; // "*.bmp"
};

class DesktopServices {
public:
    virtual ~DesktopServices() = default;

    // Modal message with an OK button.
    virtual void ShowMessage(const std::string& text, MessageIcon icon = MessageIcon::None) = 0;
    // Modal question with Yes and No; true for Yes.
    virtual bool AskYesNo(const std::string& text, MessageIcon icon = MessageIcon::Information) = 0;

    // Save dialog: asks before an existing file is replaced, requires an
    // existing folder, appends defaultSuffix to a name typed without one,
    // offers suggestedName (a bare file name) when given. Empty optional when
    // cancelled.
    virtual std::optional<std::string> GetSaveFileName(const std::vector<FileFilter>& filters,
                                                       const std::string& defaultSuffix,
                                                       const std::string& suggestedName = {}) = 0;
    // Tells that the file a save dialog gave has been written: only then does
    // the next dialog for its kind of file open in its folder, so that a
    // folder where saving failed is never offered again.
    virtual void FileWritten(const std::string& path) { (void)path; }
    virtual std::optional<std::string> GetOpenFileName(const std::vector<FileFilter>& filters,
                                                       const std::string& defaultSuffix) = 0;
    // Folder browser offering file-system folders only.
    virtual std::optional<std::string> BrowseForFolder(const std::string& title) = 0;

    // Opens a document or address with the desktop's program for it. Does not
    // wait; false when nothing could be started.
    virtual bool ShellOpen(const std::string& documentOrAddress) = 0;
    // Whether the desktop has a program that opens this local file (by its
    // type), so that a caller can say so instead of opening nothing.
    virtual bool HasProgramFor(const std::string& path) {
        (void)path;
        return true;
    }
    // Opens a text file in the desktop's plain text editor.
    virtual bool OpenInTextEditor(const std::string& path) = 0;
    // Starts a program without a shell and without waiting.
    virtual bool LaunchProgram(const std::string& programPath, const std::vector<std::string>& arguments) = 0;
};

// The message for a file that the desktop has no program to open: the file
// first, the explanation after a line break.
inline std::string NoProgramText(const std::string& path) {
    return path + "\nこのファイルを開くプログラムが見つかりません。";
}

// Opens a local file with the desktop's program for it (the text editor when
// asked for), or says in one message that there is none.
inline void OpenOrSayNoProgram(DesktopServices& desktop, const std::string& path, bool textEditor = false) {
    if (desktop.HasProgramFor(path) &&
        (textEditor ? desktop.OpenInTextEditor(path) : desktop.ShellOpen(path)))
        return;
    desktop.ShowMessage(NoProgramText(path));
}

} // namespace platform
