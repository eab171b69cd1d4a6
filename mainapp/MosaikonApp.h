// The application object of Mosaikon: one running instance per user, the
// settings file, the main window, and the commands that belong to the
// application (the version dialog).
#pragma once

#include "platform/Settings.h"
#include "platform/TextNotice.h"
#include "platform/qt/SingleInstance.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <string>

namespace platform {
class DesktopServices;
class QtDesktopServices;
}

namespace mosaikon {

class CMainFrame;
class CFocusFrameTracker;

class CMosaikonApp : public QObject {
    Q_OBJECT
public:
    // With the Qt desktop services (the program).
    CMosaikonApp();
    // With desktop services of the caller's (tests), which outlive the app.
    explicit CMosaikonApp(platform::DesktopServices& desktop);
    ~CMosaikonApp() override;

    // The program: start-up, the event loop, the exit code.
    int Run(int argc, char** argv);

    // Start-up in steps, as Run takes them.
    // 1. Become the running instance, or hand the text to it (Unavailable:
    //    there is no safe place for the channel; this start runs on its own).
    platform::SingleInstance::Role AcquireInstance(const std::string& text, bool keptAsUtf8 = false);
    // 2. Build and show the main window with the command-line text. The frame
    //    is destroyed when it is closed (its settings are written then). A
    //    start without a channel says so once the window is there.
    CMainFrame* InitInstance(const std::string& text, bool keptAsUtf8 = false);
    // 3. Take texts from later starts (queued ones first).
    void StartDelivering();
    // 4. Once the window has gone (and written its settings): a settings file
    //    that was refused (too large, or not readable) is said, once.
    void SayUnsavedSettings();

    CMainFrame* MainFrame() const;
    platform::DesktopServices& Desktop() const { return *m_pDesktop; }
    platform::ProfileSettings& Settings() { return m_settings; }

    // The version command.
    void OnAppAbout();

    // The first argument, converted to CP932; empty when there is none.
    static platform::KeptText CommandLineText(int argc, char** argv);
    // The instance's name: "Mosaikon", or $MOSAIKON_INSTANCE (tests run
    // several instances side by side).
    static QString InstanceName();

private:
    std::unique_ptr<platform::QtDesktopServices> m_pOwnedDesktop;
    platform::DesktopServices* m_pDesktop = nullptr;
    platform::ProfileSettings m_settings;
    std::unique_ptr<platform::SingleInstance> m_pInstance;
    platform::SingleInstance::Role m_instanceRole = platform::SingleInstance::Role::Failed;
    QPointer<CMainFrame> m_pMainFrame;
    // every control of the program shows its focus clearly
    std::unique_ptr<CFocusFrameTracker> m_pFocusFrames;
};

} // namespace mosaikon
