// Mosaikon: shows the QR Code symbol of a text and keeps the texts shown.
#include "mainapp/MosaikonApp.h"
#include "platform/ProgramVersion.h"
#include "platform/qt/ProgramIcon.h"

#include "platform/qt/QtTranslations.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
    // "--version" alone is the one command line that is not a text.
    if (platform::AsksForVersion(argc, argv)) {
        std::fputs(platform::VersionLine("Mosaikon").c_str(), stdout);
        return 0;
    }
    // The first argument is the text to show, whatever it looks like, so Qt
    // gets none of the arguments: "-style" or "-platformpluginpath" coming
    // from a web page's selection must stay text, not become options.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    QApplication::setApplicationName(QStringLiteral("Mosaikon"));
    platform::InstallQtTranslations(app);
    QApplication::setDesktopFileName(platform::DesktopId(QStringLiteral("Mosaikon")));
    mosaikon::CMosaikonApp program;
    return program.Run(argc, argv);
}
