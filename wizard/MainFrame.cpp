#include "wizard/MainFrame.h"

#include "platform/Files.h"
#include "platform/TextNotice.h"
#include "platform/qt/LockIndicators.h"
#include "wizard/MainHtmlView.h"
#include "wizard/SaveView.h"
#include "wizard/WizardTexts.h"

#include <QCloseEvent>
#include <QLabel>
#include <QStatusBar>

namespace wizard {

CMainFrame::CMainFrame(platform::DesktopServices& desktop)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_desktop(desktop) {
    setWindowTitle(QString::fromUtf8(wizard::FRAME_TITLE));
}

CMainFrame::~CMainFrame() {
    DeleteTempBitmap();
    // The views go before the splitter member they live in.
    delete m_pPageView;
    delete m_pSaveView;
}

bool CMainFrame::Create(int left, int top) {
    setCentralWidget(&m_wndSplitter);
    m_pPageView = new CMainHtmlView(this, m_state);
    m_pSaveView = new CSaveView(this, m_state);
    for (RHtmlView* view : {static_cast<RHtmlView*>(m_pPageView), static_cast<RHtmlView*>(m_pSaveView)}) {
        view->resize(100, 100);
        m_wndSplitter.addWidget(view);
        if (!view->Create()) return false;
        view->InitialUpdate();
    }
    m_wndSplitter.setSizes({628, 0});
    m_wndSplitter.HideColumn(1);

    // A unique name, created exclusively with its ".bmp" ending, so no other
    // process can take it between now and the size step.
    m_strTempBitmap = platform::CreateUniqueTempFile("mkn", ".bmp");

    m_pStatusNotice = new QLabel(QString::fromUtf8(wizard::PUBLISHER_NOTICE));
    statusBar()->addWidget(m_pStatusNotice, 1);
    statusBar()->setAccessibleName(QString::fromUtf8(wizard::STATUS_BAR_NAME)); // for screen readers
    new CLockIndicators(statusBar()); // Kana, Caps, Num, Scroll; owned by the bar

    move(left, top);
    resize(wizard::FRAME_WIDTH, wizard::FRAME_HEIGHT);
    return true;
}

int CMainFrame::SaveSymbolBitmap(const std::string& path, int n) const {
    return m_symbol.SaveSymbolBitmap(path, n, m_desktop);
}

// The view shown takes the keyboard, so the user can type into its page at once.
void CMainFrame::ShowSaveView() {
    m_wndSplitter.ShowColumn();
    m_wndSplitter.HideColumn(0);
    m_pSaveView->Browser()->setFocus();
    // Before anything is written the user learns that the symbol will hold
    // UTF-8, and because of which characters.
    const std::string notice = platform::Utf8SymbolNotice(m_state.m_strPayload, m_state.m_bPayloadKeptAsUtf8);
    m_pStatusNotice->setText(QString::fromUtf8(notice.empty() ? wizard::PUBLISHER_NOTICE : notice.c_str()));
}

void CMainFrame::ShowPageView() {
    m_wndSplitter.ShowColumn();
    m_wndSplitter.HideColumn(1);
    m_pPageView->Browser()->setFocus();
    m_pStatusNotice->setText(QString::fromUtf8(wizard::PUBLISHER_NOTICE));
}

void CMainFrame::CloseWizard() { QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection); }

void CMainFrame::closeEvent(QCloseEvent* event) {
    DeleteTempBitmap();
    event->accept();
    emit closed();
}

void CMainFrame::DeleteTempBitmap() {
    if (!m_strTempBitmap.empty()) platform::RemoveFile(m_strTempBitmap);
}

} // namespace wizard
