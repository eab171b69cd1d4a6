// Mosaigen: the wizard that makes an address-book, e-mail, bookmark or
// free-text symbol and saves it as a monochrome BMP file.
#include "htmlhost/ResourcePages.h"
#include "platform/ProgramVersion.h"
#include "platform/Settings.h"
#include "platform/qt/ProgramIcon.h"
#include "platform/qt/QtDesktopServices.h"
#include "platform/qt/TerminationSignals.h"
#include "wizard/MainFrame.h"
#include "wizard/MosaigenApp.h"
#include "wizard/WizardTexts.h"

#include "platform/qt/QtTranslations.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
    if (platform::AsksForVersion(argc, argv)) {
        std::fputs(platform::VersionLine(wizard::PROGRAM_NAME).c_str(), stdout);
        return 0;
    }
    htmlhost::PrepareWebEngine();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(wizard::PROGRAM_NAME));
    platform::InstallQtTranslations(app);
    QApplication::setDesktopFileName(platform::DesktopId(QString::fromLatin1(wizard::PROGRAM_NAME)));

    platform::QtDesktopServices desktop;
    desktop.SetCaption(QString::fromLatin1(wizard::PROGRAM_NAME));
    wizard::CMosaigenApp wizardApp(desktop);
    // the save dialog opens where the last bitmap was saved, by either program
    platform::ProfileSettings settings(wizardApp.SettingsPath());
    desktop.RememberFoldersIn(settings);
    if (!wizardApp.InitInstance()) return 1;
    desktop.SetParentWindow(wizardApp.Frame());
    platform::CloseOnTerminationSignals(wizardApp.Frame());
    return app.exec();
}
