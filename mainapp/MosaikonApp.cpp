#include "mainapp/MosaikonApp.h"

#include "app/MosaikonTexts.h"
#include "mainapp/FocusFrame.h"
#include "mainapp/MainFrame.h"
#include "mainapp/VersionDialog.h"
#include "platform/InstanceChannel.h"
#include "platform/TextCodec.h"
#include "platform/qt/ProgramIcon.h"
#include "platform/qt/QtDesktopServices.h"
#include "platform/qt/TerminationSignals.h"

#include <QApplication>
#include <QDir>

namespace mosaikon {

CMosaikonApp::CMosaikonApp()
    : m_pOwnedDesktop(std::make_unique<platform::QtDesktopServices>()), m_pDesktop(m_pOwnedDesktop.get()),
      m_settings(platform::SettingsFilePath()), m_pFocusFrames(std::make_unique<CFocusFrameTracker>()) {
    m_pOwnedDesktop->SetCaption(QStringLiteral("Mosaikon"));
    m_pOwnedDesktop->RememberFoldersIn(m_settings);
}

CMosaikonApp::CMosaikonApp(platform::DesktopServices& desktop)
    : m_pDesktop(&desktop), m_settings(platform::SettingsFilePath()),
      m_pFocusFrames(std::make_unique<CFocusFrameTracker>()) {}

CMosaikonApp::~CMosaikonApp() {
    delete m_pMainFrame.data(); // writes the settings if it is still there
}

CMainFrame* CMosaikonApp::MainFrame() const { return m_pMainFrame.data(); }

platform::KeptText CMosaikonApp::CommandLineText(int argc, char** argv) {
    if (argc < 2 || !argv[1]) return {};
    // arguments come in the locale's encoding (UTF-8); texts are CP932 inside
    return platform::TextFromUtf8(argv[1]);
}

QString CMosaikonApp::InstanceName() { return QString::fromStdString(platform::instance::InstanceName()); }

platform::SingleInstance::Role CMosaikonApp::AcquireInstance(const std::string& text, bool keptAsUtf8) {
    if (!m_pInstance) m_pInstance = std::make_unique<platform::SingleInstance>(InstanceName());
    return m_instanceRole = m_pInstance->Acquire(QByteArray(text.data(), static_cast<qsizetype>(text.size())),
                                                 5000, keptAsUtf8);
}

CMainFrame* CMosaikonApp::InitInstance(const std::string& text, bool keptAsUtf8) {
    // Sibling programs and relative paths are found beside the executable;
    // a settings file named relative to where we were started stays that one.
    platform::AnchorSettingsPath();
    const std::string directory = platform::ExecutableDirectory();
    if (!directory.empty()) QDir::setCurrent(QString::fromStdString(directory));

    const WindowRect rect = mosaikon::settings::ReadWindowRect(m_settings);
    auto* frame = new CMainFrame(*m_pDesktop, m_settings, rect);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    m_pMainFrame = frame;

    frame->setWindowIcon(platform::ProgramIcon(QStringLiteral("Mosaikon")));

    connect(frame, &CMainFrame::aboutRequested, this, &CMosaikonApp::OnAppAbout);
    // Once the window is closing, later starts must not hand texts to it:
    // they retry and take over when this process has gone.
    connect(frame, &CMainFrame::closing, this, [this] {
        if (m_pInstance) m_pInstance->StopListening();
    });
    if (m_pOwnedDesktop) m_pOwnedDesktop->SetParentWindow(frame);

    frame->ShowText(text, keptAsUtf8); // nothing for the empty text
    frame->ShowSymbol(text, keptAsUtf8); // defines the symbol state in every case
    frame->showNormal();
    if (m_instanceRole == platform::SingleInstance::Role::Unavailable)
        m_pDesktop->ShowMessage(
            platform::instance::SharedTemporaryDirectory(platform::instance::InstanceName()) +
                INSTANCE_UNAVAILABLE_TEXT,
            platform::MessageIcon::Warning);
    return frame;
}

void CMosaikonApp::StartDelivering() {
    if (!m_pInstance || !m_pMainFrame) return;
    CMainFrame* frame = m_pMainFrame;
    connect(m_pInstance.get(), &platform::SingleInstance::textReceived, frame, &CMainFrame::OnTextMessage,
            Qt::UniqueConnection);
    connect(m_pInstance.get(), &platform::SingleInstance::activationRequested, frame,
            &CMainFrame::ActivateFromOutside, Qt::UniqueConnection);
    m_pInstance->StartDelivering();
}

void CMosaikonApp::SayUnsavedSettings() {
    if (const std::string notice = m_settings.TakeRefusalNotice(); !notice.empty())
        m_pDesktop->ShowMessage(notice, platform::MessageIcon::Warning);
}

void CMosaikonApp::OnAppAbout() {
    CVersionDialog dialog(*m_pDesktop, m_pMainFrame);
    dialog.exec();
}

int CMosaikonApp::Run(int argc, char** argv) {
    const platform::KeptText text = CommandLineText(argc, argv);
    const auto role = AcquireInstance(text.bytes, text.keptAsUtf8);
    if (role != platform::SingleInstance::Role::Primary &&
        role != platform::SingleInstance::Role::Unavailable)
        return 0; // handed over, or no instance to be had: end without a window

    QApplication::setQuitOnLastWindowClosed(false);
    CMainFrame* frame = InitInstance(text.bytes, text.keptAsUtf8);
    platform::CloseOnTerminationSignals(frame);
    connect(frame, &QObject::destroyed, qApp, &QCoreApplication::quit);
    StartDelivering();
    const int code = QApplication::exec();
    if (m_pInstance) m_pInstance->StopListening();
    SayUnsavedSettings();
    return code;
}

} // namespace mosaikon
