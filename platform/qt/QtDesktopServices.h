// The desktop services of the programs, on Qt: message boxes, file dialogs,
// the folder browser, opening documents and addresses, starting programs.
#pragma once

#include "platform/DesktopServices.h"
#include "platform/qt/DialogFolders.h"

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

namespace platform {

class QtDesktopServices : public DesktopServices {
public:
    // The caption of message boxes; the application name when none is set.
    void SetCaption(const QString& caption) { m_strCaption = caption; }
    // The window that message boxes and dialogs are modal to; none by default.
    void SetParentWindow(QWidget* parent) { m_pParent = parent; }
    // Dialogs open where the user last took a file of the same kind, kept in
    // these settings (which must outlive the services).
    void RememberFoldersIn(ProfileSettings& settings) { m_folders.SetSettings(&settings); }
    const DialogFolders& Folders() const { return m_folders; }

    void ShowMessage(const std::string& text, MessageIcon icon = MessageIcon::None) override;
    bool AskYesNo(const std::string& text, MessageIcon icon = MessageIcon::Information) override;
    // Qt's own dialog, so that the behaviour is the same on every desktop:
    // it asks before replacing, appends the default suffix and stays open
    // while the named folder does not exist.
    std::optional<std::string> GetSaveFileName(const std::vector<FileFilter>& filters,
                                               const std::string& defaultSuffix,
                                               const std::string& suggestedName = {}) override;
    // The save dialog's folder is remembered once the file it gave is written.
    void FileWritten(const std::string& path) override;
    std::optional<std::string> GetOpenFileName(const std::vector<FileFilter>& filters,
                                               const std::string& defaultSuffix) override;
    std::optional<std::string> BrowseForFolder(const std::string& title) override;
    // A text with a URL scheme ("https:", "mailto:", "file:") is an address
    // and opened as given; anything else is a local path.
    bool ShellOpen(const std::string& documentOrAddress) override;
    // A desktop entry of the XDG data folders (or an association of
    // mimeapps.list) takes the file's type or a type it derives from, and
    // xdg-open is there to start it.
    bool HasProgramFor(const std::string& path) override;
    // The desktop's handler of the file's type; for a text file that is its
    // plain text editor.
    bool OpenInTextEditor(const std::string& path) override;
    bool LaunchProgram(const std::string& programPath, const std::vector<std::string>& arguments) override;

    // "Description (*.a *.b)" as Qt's file dialogs want it; a pattern list
    // with semicolons, "*.a;*.b", is accepted.
    static QString NameFilter(const FileFilter& filter);
    // What ShellOpen hands to the desktop for a document or address.
    static QUrl UrlFor(const std::string& documentOrAddress);

private:
    QString Caption() const;
    std::optional<std::string> FileDialog(bool save, const std::vector<FileFilter>& filters,
                                          const std::string& defaultSuffix, const std::string& suggestedName);

    QString m_strCaption;
    QPointer<QWidget> m_pParent;
    DialogFolders m_folders;
    // What the last save dialog gave, until the file is written.
    DialogFolderKind m_pendingKind = DialogFolderKind::Other;
    std::string m_strPendingSave;
};

} // namespace platform
