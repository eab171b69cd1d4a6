/*
 * Answers the programs' requests for message boxes, file dialogs and launches with Qt calls.
 * Strings are converted at the border: shown texts as UTF-8, paths in QFile's file name encoding.
 * Opening and saving share one dialog routine, which starts in the folder kept for the filters'
 * kind. An opened file or browsed folder is remembered at once, but a save choice stays pending
 * until FileWritten reports the same path. Documents and addresses go to the desktop as URLs,
 * while LaunchProgram starts a process itself.
 */
#include "platform/qt/QtDesktopServices.h"

#include "platform/qt/DesktopPrograms.h"
#include "platform/qt/NameOnlyIconProvider.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>

namespace platform {
namespace {

// There is no default case, so a compiler can warn when a new MessageIcon is not handled; None
// leaves the switch and gives a box without a picture.
QMessageBox::Icon BoxIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString FromNative(const std::string& path) {
    return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

std::string ToNative(const QString& path) { return QFile::encodeName(path).toStdString(); }

// A file dialog that does not close on a name whose folder does not exist.
class CheckedFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    // Returning without calling the base class keeps the dialog open with the typed name. For
    // "/a/b/new.txt" with "/a/b" missing, the warning names "/a/b". An existing folder passes the
    // check, because the base class decides whether to enter it or take it.
    void accept() override {
        const QStringList files = selectedFiles();
        if (!files.isEmpty()) {
            const QFileInfo info(files.first());
            if (!info.isDir() && !QFileInfo(info.absolutePath()).isDir()) {
                QMessageBox::warning(
                    this, windowTitle(),
                    QStringLiteral("%1\nフォルダーが見つかりません。").arg(info.absolutePath()));
                return;
            }
        }
        QFileDialog::accept();
    }
};

} // namespace

QString QtDesktopServices::Caption() const {
    return m_strCaption.isEmpty() ? QCoreApplication::applicationName() : m_strCaption;
}

void QtDesktopServices::ShowMessage(const std::string& text, MessageIcon icon) {
    QMessageBox box(BoxIcon(icon), Caption(), FromUtf8(text), QMessageBox::Ok, m_pParent);
    // By default Qt guesses the format, and a text or file name that looks like markup would be
    // shown as rich text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool QtDesktopServices::AskYesNo(const std::string& text, MessageIcon icon) {
    QMessageBox box(BoxIcon(icon), Caption(), FromUtf8(text), QMessageBox::Yes | QMessageBox::No, m_pParent);
    box.setTextFormat(Qt::PlainText);
    // Enter answers yes; Escape or closing the box counts as No and gives false.
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

// Pattern "*.a;*.b" with description "Text" gives "Text (*.a *.b)". simplified() collapses the
// double blanks that a list like "*.a; *.b" leaves.
QString QtDesktopServices::NameFilter(const FileFilter& filter) {
    QString patterns = FromUtf8(filter.pattern);
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    patterns = patterns.simplified();
    const QString description = FromUtf8(filter.description).trimmed();
    if (patterns.isEmpty()) return description;
    // Qt takes the patterns from the last parentheses of the entry.
    const QString tail = QStringLiteral("(%1)").arg(patterns);
    // A description that already ends in the same list, such as "Text (*.a *.b)", must not get it
    // twice.
    if (description.endsWith(tail)) return description;
    return description.isEmpty() ? tail : description + QLatin1Char(' ') + tail;
}

// Cancelling gives nullopt and changes neither the remembered folders nor a save that is still
// pending.
std::optional<std::string> QtDesktopServices::FileDialog(bool save, const std::vector<FileFilter>& filters,
                                                         const std::string& defaultSuffix,
                                                         const std::string& suggestedName) {
    NameOnlyIconProvider icons; // outlives the dialog that uses it
    CheckedFileDialog dialog(m_pParent);
    // Set before the other properties, as Qt asks. The icon provider needs Qt's own dialog, since
    // a native one draws its own icons.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setIconProvider(&icons);
    if (save) {
        dialog.setWindowTitle(QStringLiteral("名前を付けて保存"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    } else {
        dialog.setWindowTitle(QStringLiteral("開く"));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    QStringList nameFilters;
    for (const FileFilter& filter : filters) nameFilters << NameFilter(filter);
    if (!nameFilters.isEmpty()) dialog.setNameFilters(nameFilters);
    // Without its leading dots, ".txt" works like "txt"; an empty suffix appends nothing.
    QString suffix = FromUtf8(defaultSuffix);
    while (suffix.startsWith(QLatin1Char('.'))) suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    const DialogFolderKind kind = DialogFolderKindOf(filters);
    dialog.setDirectory(m_folders.StartFolder(kind));
    // Must follow setDirectory: a suggested name with an absolute path moves the dialog to its own
    // folder, which would otherwise be overridden.
    if (save && !suggestedName.empty()) dialog.selectFile(FromNative(suggestedName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const QString chosen = dialog.selectedFiles().first();
    if (save) {
        // remembered only once the file is written (FileWritten)
        m_pendingKind = kind;
        // One save is pending at a time; the next accepted save dialog replaces it.
        m_strPendingSave = ToNative(chosen);
    } else {
        m_folders.Remember(kind, chosen);
    }
    return ToNative(chosen);
}

std::optional<std::string> QtDesktopServices::GetSaveFileName(const std::vector<FileFilter>& filters,
                                                              const std::string& defaultSuffix,
                                                              const std::string& suggestedName) {
    return FileDialog(true, filters, defaultSuffix, suggestedName);
}

void QtDesktopServices::FileWritten(const std::string& path) {
    // The comparison is byte for byte, so the caller must pass the path as GetSaveFileName
    // returned it. The empty test is needed because an empty m_strPendingSave means that nothing
    // is pending.
    if (path.empty() || path != m_strPendingSave) return;
    m_folders.Remember(m_pendingKind, FromNative(path));
    m_strPendingSave.clear();
}

std::optional<std::string> QtDesktopServices::GetOpenFileName(const std::vector<FileFilter>& filters,
                                                              const std::string& defaultSuffix) {
    return FileDialog(false, filters, defaultSuffix, {});
}

std::optional<std::string> QtDesktopServices::BrowseForFolder(const std::string& title) {
    NameOnlyIconProvider icons;
    QFileDialog dialog(m_pParent, FromUtf8(title), m_folders.StartFolder(DialogFolderKind::OutputFolder));
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::ShowDirsOnly);
    dialog.setIconProvider(&icons);
    dialog.setFileMode(QFileDialog::Directory);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const QString folder = dialog.selectedFiles().first();
    // No later write would confirm this choice, so it is remembered on acceptance.
    m_folders.Remember(DialogFolderKind::OutputFolder, folder);
    return ToNative(folder);
}

QUrl QtDesktopServices::UrlFor(const std::string& documentOrAddress) {
    // A scheme has two characters at least, so that "C:..." stays a path.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    const QString text = FromNative(documentOrAddress);
    if (text.isEmpty()) return {};
    if (scheme.match(text).hasMatch()) return QUrl(text, QUrl::TolerantMode);
    return QUrl::fromLocalFile(QFileInfo(text).absoluteFilePath());
}

bool QtDesktopServices::ShellOpen(const std::string& documentOrAddress) {
    const QUrl url = UrlFor(documentOrAddress);
    // True means that the desktop took the request, not that a program has shown the document.
    return url.isValid() && QDesktopServices::openUrl(url);
}

bool QtDesktopServices::HasProgramFor(const std::string& path) {
    if (path.empty()) return false;
    return DesktopHasProgramFor(QFileInfo(FromNative(path)).absoluteFilePath());
}

bool QtDesktopServices::OpenInTextEditor(const std::string& path) {
    // The desktop picks the program by the file's type: text/plain, or a
    // type derived from it (a ".log" file is text/x-log), goes to the text
    // editor the user chose.
    if (path.empty()) return false;
    // Skips UrlFor on purpose: a file name that looks like it has a scheme, such as "log:1", is
    // still opened as a file.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(FromNative(path)).absoluteFilePath()));
}

// The arguments go over as a list without a shell, so blanks and quotes in them need no escaping.
// The program runs on after this process ends; true tells that it started, and its exit code is
// not seen.
bool QtDesktopServices::LaunchProgram(const std::string& programPath,
                                      const std::vector<std::string>& arguments) {
    if (programPath.empty()) return false;
    QStringList args;
    for (const std::string& argument : arguments) args << FromNative(argument);
    return QProcess::startDetached(FromNative(programPath), args);
}

} // namespace platform
