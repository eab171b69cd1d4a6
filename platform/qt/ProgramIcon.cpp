#include "platform/qt/ProgramIcon.h"

#include <QDir>

// The resource file's registration lives in this library; naming it here
// keeps the linker from dropping it.
static void InitProgramIcons() { Q_INIT_RESOURCE(program_icons); }

namespace platform {

QString DesktopId(const QString& program) { return QStringLiteral(MOSAIKON_DESKTOP_ID_PREFIX) + program; }

QIcon ProgramIcon(const QString& program) {
    InitProgramIcons();
    QIcon icon;
    // One picture per size, named by its size: "16.png" ... "256.png".
    const QDir folder(QStringLiteral(":/icons/") + program);
    for (const QString& name : folder.entryList({QStringLiteral("*.png")}, QDir::Files)) {
        const int size = name.chopped(4).toInt();
        icon.addFile(folder.filePath(name), QSize(size, size));
    }
    return icon;
}

} // namespace platform
