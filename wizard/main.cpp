// Mosaigen: the wizard that makes an address-book, e-mail, bookmark or
// free-text symbol and saves it as a monochrome BMP file.
#include "MainFrame.h"
#include "MosaigenApp.h"
#include "ProgramIcon.h"
#include "ProgramVersion.h"
#include "QtDesktopServices.h"
#include "ResourcePages.h"
#include "Settings.h"
#include "TerminationSignals.h"
#include "WizardTexts.h"

#include "QtTranslations.h"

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
