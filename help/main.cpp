// MosaikonHelp: the manual of the suite, in a window with back, forward and
// home buttons.
#include "help/HelpTexts.h"
#include "help/MainFrame.h"
#include "htmlhost/ResourcePages.h"
#include "platform/ProgramVersion.h"
#include "platform/qt/ProgramIcon.h"
#include "platform/qt/TerminationSignals.h"

#include "platform/qt/QtTranslations.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
    // Answered before any Qt object is made, so asking for the version needs no display.
    if (platform::AsksForVersion(argc, argv)) {
        std::fputs(platform::VersionLine(help::PROGRAM_NAME).c_str(), stdout);
        return 0;
    }
    // Qt WebEngine wants its process-wide setup done before the QApplication is constructed.
    htmlhost::PrepareWebEngine();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(help::PROGRAM_NAME));
    platform::InstallQtTranslations(app);
    QApplication::setDesktopFileName(platform::DesktopId(QString::fromLatin1(help::PROGRAM_NAME)));

    // Declared after app and so destroyed before it, as widgets must not outlive the application
    // object. A failed Create ends the program with code 1 before the event loop starts.
    help::CMainFrame frame;
    if (!frame.Create()) return 1;
    frame.show();
    platform::CloseOnTerminationSignals(&frame);
    frame.repaint();
    return app.exec();
}
