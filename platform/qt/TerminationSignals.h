// SIGTERM, SIGINT and SIGHUP end a program the way its close box does: the
// window gets a close request on the event loop, so that whatever closing
// does (settings written, temporary files deleted) is done, never half-way.
// A close the window refuses for now (a batch run that must end first) is
// asked again until it is taken.
#pragma once

class QWidget;

namespace platform {

// Installs the handlers for the program's main window. Call once, after the
// window exists; a signal that comes when the window is gone quits the
// application.
void CloseOnTerminationSignals(QWidget* window);

} // namespace platform
