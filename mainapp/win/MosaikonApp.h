// The application object of Mosaikon on Windows: the text of the command
// line, the settings file, the main window and the message loop.
#pragma once

#include "mainapp/win/MainWindow.h"
#include "mainapp/win/WinDesktopServices.h"
#include "platform/Settings.h"
#include "platform/TextNotice.h"
#include "platform/win/InstanceServer.h"

#include <memory>

namespace mosaikon::win {

class CMosaikonApp {
public:
    CMosaikonApp();
    ~CMosaikonApp();

    // The first argument after the program's name, as the suite keeps texts.
    static platform::KeptText CommandLineText();

    // Makes the main window for the text (shown, as start-up shows it), or
    // nullptr when it cannot be made or the text was handed to the instance
    // that runs already.
    CMainFrame* InitInstance(const platform::KeptText& text);
    // Start-up, the message loop until the main window is gone, and the exit.
    int Run();

    CMainFrame* MainFrame() const { return m_pMainFrame.get(); }
    platform::ProfileSettings& Settings() { return m_settings; }
    WinDesktopServices& Desktop() { return m_desktop; }

private:
    WinDesktopServices m_desktop;
    platform::ProfileSettings m_settings;
    platform::win::InstanceServer m_instance;
    std::unique_ptr<CMainFrame> m_pMainFrame;
};

} // namespace mosaikon::win
