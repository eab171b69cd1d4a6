// The programs' icons and desktop names: one drawing per program (the same
// pictures that the install puts into the hicolor icon theme) and the name of
// its desktop entry, so that a desktop matches the window to its menu entry.
#pragma once

#include <QIcon>
#include <QString>

namespace platform {

// "org.example.mosaikon.Mosaikon" for "Mosaikon": the desktop entry's and
// the icon's name.
QString DesktopId(const QString& program);

// The program's icon at every size it is drawn at (16 to 256 pixels).
QIcon ProgramIcon(const QString& program);

} // namespace platform
