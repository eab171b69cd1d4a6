// Whether the desktop has a program for a file, found the way xdg-open finds
// one: desktop entries in the applications folders of $XDG_DATA_HOME and
// $XDG_DATA_DIRS that name the file's type (or a type it derives from, as
// text/x-log derives from text/plain), and the associations of mimeapps.list.
#pragma once

#include <QString>

namespace platform {

bool DesktopHasProgramFor(const QString& absolutePath);

} // namespace platform
