/*
 * Picks the folder a dialog opens in and stores the one the user chose. The filters give a kind,
 * KeyOf turns the kind into a settings key, and Remember writes under that key what StartFolder
 * later reads. DefaultFolder steps in when nothing usable is stored. The settings object is
 * borrowed: it may be null, but otherwise has to outlive its use here.
 */
#include "platform/qt/DialogFolders.h"

#include "platform/Files.h"
#include "platform/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

DialogFolderKind DialogFolderKindOf(const std::vector<FileFilter>& filters) {
    if (filters.empty()) return DialogFolderKind::Other;
    const QString pattern = QString::fromStdString(filters.front().pattern).toLower();
    // Order decides for mixed patterns: "*.png;*.bmp" counts as Bitmap because this test comes
    // first.
    if (pattern.contains(QLatin1String("*.bmp"))) return DialogFolderKind::Bitmap;
    if (pattern.contains(QLatin1String("*.txt"))) return DialogFolderKind::Text;
    for (const char* image : {"*.png", "*.jpg", "*.jpeg", "*.gif", "*.svg", "*.eps"})
        if (pattern.contains(QLatin1String(image))) return DialogFolderKind::Image;
    return DialogFolderKind::Other;
}

// These strings are keys in the settings file, so changing one loses the folder stored under it.
const char* DialogFolders::KeyOf(DialogFolderKind kind) {
    switch (kind) {
    case DialogFolderKind::Bitmap: return "Bitmap";
    case DialogFolderKind::Image: return "Image";
    case DialogFolderKind::Text: return "Text";
    case DialogFolderKind::OutputFolder: return "OutputFolder";
    case DialogFolderKind::Other: break;
    }
    return "Other";
}

QString DialogFolders::DefaultFolder(DialogFolderKind kind) {
    const auto location = kind == DialogFolderKind::Text || kind == DialogFolderKind::Other
                              ? QStandardPaths::DocumentsLocation
                              : QStandardPaths::PicturesLocation;
    const QString folder = QStandardPaths::writableLocation(location);
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

QString DialogFolders::StartFolder(DialogFolderKind kind) const {
    if (m_pSettings) {
        const std::optional<std::string> last = m_pSettings->GetProfileString(SECTION, KeyOf(kind));
        if (last && !last->empty()) {
            const QString folder = QString::fromStdString(*last);
            // The folder may have been deleted since it was stored, so it is checked again here.
            if (QFileInfo(folder).isDir() && !IsOnPseudoFileSystem(*last)) return folder;
        }
    }
    return DefaultFolder(kind);
}

void DialogFolders::Remember(DialogFolderKind kind, const QString& chosen) {
    if (!m_pSettings || chosen.isEmpty()) return;
    const QFileInfo info(chosen);
    // From /home/u/a.bmp the folder is /home/u; a chosen output folder is stored itself, not its
    // parent.
    const QString folder =
        kind == DialogFolderKind::OutputFolder ? info.absoluteFilePath() : info.absolutePath();
    // /proc, /sys and /dev hold no documents, and listing them can block
    if (IsOnPseudoFileSystem(QFile::encodeName(folder).toStdString())) return;
    m_pSettings->WriteProfileString(SECTION, KeyOf(kind), folder.toStdString()); // a failure only forgets
}

} // namespace platform
