// The desktop services on Win32: message boxes, the common file dialogs, the
// folder browser, the shell's open verb and program starts, all through the
// wide calls with UTF-8 texts converted at the call.
#pragma once

#include <windows.h>
// commdlg.h needs windows.h before it.
#include <commdlg.h>
// The services' own names, not the dialogs' macros.
#undef GetSaveFileName
#undef GetOpenFileName

#include "platform/DesktopServices.h"

#include <string>

namespace mosaikon::win {

class WinDesktopServices : public platform::DesktopServices {
public:
    // The window the dialogs belong to; none: they have no owner.
    void SetOwner(HWND owner) { m_hOwner = owner; }
    HWND Owner() const { return m_hOwner; }
    // The message boxes' caption ("Mosaikon").
    void SetCaption(std::string caption) { m_strCaption = std::move(caption); }

    void ShowMessage(const std::string& text,
                     platform::MessageIcon icon = platform::MessageIcon::None) override;
    bool AskYesNo(const std::string& text,
                  platform::MessageIcon icon = platform::MessageIcon::Information) override;
    std::optional<std::string> GetSaveFileName(const std::vector<platform::FileFilter>& filters,
                                               const std::string& defaultSuffix,
                                               const std::string& suggestedName = {}) override;
    void FileWritten(const std::string& path) override;
    std::optional<std::string> GetOpenFileName(const std::vector<platform::FileFilter>& filters,
                                               const std::string& defaultSuffix) override;
    std::optional<std::string> BrowseForFolder(const std::string& title) override;
    bool ShellOpen(const std::string& documentOrAddress) override;
    bool HasProgramFor(const std::string& path) override;
    bool OpenInTextEditor(const std::string& path) override;
    bool LaunchProgram(const std::string& programPath, const std::vector<std::string>& arguments) override;

private:
    HWND m_hOwner = nullptr;
    std::string m_strCaption = "Mosaikon";
    std::string m_strLastFolder; // of the last file written through a save dialog
};

// One argument quoted for a command line as CommandLineToArgvW splits it.
std::wstring QuotedArgument(const std::wstring& argument);

} // namespace mosaikon::win
