// Every test process works in a folder of its own: before main() runs, a
// fresh folder is made under the temporary directory and TMPDIR,
// XDG_RUNTIME_DIR (private, mode 0700) and XDG_CONFIG_HOME point into it, so
// that temporary files, sockets, lock files and settings of the code under
// test and of the programs it starts land there; the working directory is a
// folder in it too, for files written by a relative name. It is removed with
// everything in it when the process ends. CTest runs each case as a process
// of its own, so each case gets its own folder.
#pragma once

#include <string>

namespace testisolation {

// The folder of this process; empty if it could not be made.
const std::string& ProcessFolder();

} // namespace testisolation
