// The wizard's application object: finds the main program's settings file,
// places the frame where the main program's window last stood and shows it.
#pragma once

#include <memory>
#include <string>

namespace platform {
class DesktopServices;
}

namespace wizard {

class CMainFrame;

class CMosaigenApp {
public:
    explicit CMosaigenApp(platform::DesktopServices& desktop);
    ~CMosaigenApp();

    // Creates and shows the frame; false when it cannot be made.
    bool InitInstance();
    CMainFrame* Frame() const { return m_pFrame.get(); }
    const std::string& SettingsPath() const { return m_strSettingsPath; }

private:
    platform::DesktopServices& m_desktop;
    std::string m_strSettingsPath;
    std::unique_ptr<CMainFrame> m_pFrame;
};

} // namespace wizard
