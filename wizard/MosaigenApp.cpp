/*
 * Starts the wizard: the constructor fixes the settings path, and InitInstance reads the window
 * position from there, then creates and shows the frame.
 */
#include "wizard/MosaigenApp.h"

#include "platform/Settings.h"
#include "platform/SettingsSchema.h"
#include "platform/qt/ProgramIcon.h"
#include "wizard/MainFrame.h"
#include "wizard/WizardTexts.h"

namespace wizard {

CMosaigenApp::CMosaigenApp(platform::DesktopServices& desktop)
    : m_desktop(desktop), m_strSettingsPath(platform::SettingsFilePath()) {}

// Defined here, where CMainFrame is a complete type, as the unique_ptr needs to delete it; the
// header only declares the class.
CMosaigenApp::~CMosaigenApp() = default;

bool CMosaigenApp::InitInstance() {
    // The wizard reads the main program's last position; it writes nothing but
    // the folders its dialogs remember.
    const platform::ProfileSettings settings(m_strSettingsPath);
    // A missing entry falls back to the default position, and the stored value is clamped too.
    const int left = platform::ClampToScreen(
        settings.GetProfileInt(platform::settings::SECTION, platform::settings::WIN_POS_X,
                               platform::settings::DEFAULT_WIZARD_POSITION));
    const int top = platform::ClampToScreen(
        settings.GetProfileInt(platform::settings::SECTION, platform::settings::WIN_POS_Y,
                               platform::settings::DEFAULT_WIZARD_POSITION));

    m_pFrame = std::make_unique<CMainFrame>(m_desktop);
    if (!m_pFrame->Create(left, top)) {
        // Frame() returns null again after a failed start.
        m_pFrame.reset();
        return false;
    }
    m_pFrame->setWindowIcon(platform::ProgramIcon(QString::fromLatin1(wizard::PROGRAM_NAME)));
    m_pFrame->show();
    m_pFrame->repaint();
    return true;
}

} // namespace wizard
