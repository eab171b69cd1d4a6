#include "help/MainFrame.h"

#include "help/FlatToolBar.h"
#include "help/HelpTexts.h"
#include "help/LeftView.h"
#include "help/MainHtmlView.h"
#include "platform/qt/ProgramIcon.h"

#include <QAction>
#include <QFrame>
#include <QIcon>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace help {

CMainFrame::CMainFrame() : QMainWindow(nullptr) { setWindowTitle(QString::fromUtf8(help::FRAME_TITLE)); }

CMainFrame::~CMainFrame() = default;

bool CMainFrame::Create() {
    if (!CreateToolBar() || !CreateClient()) return false;

    setWindowIcon(platform::ProgramIcon(QString::fromLatin1(help::PROGRAM_NAME)));

    move(help::FRAME_LEFT, help::FRAME_TOP);
    resize(help::FRAME_WIDTH, help::FRAME_HEIGHT);
    UpdateCommandUI();
    return true;
}

bool CMainFrame::CreateToolBar() {
    m_pToolBar = new CFlatToolBar(this);
    m_pToolBar->setObjectName(QStringLiteral("HelpToolBar"));
    if (!m_pToolBar->LoadToolBar(QStringLiteral(":/help/toolbar.png"),
                                 QStringLiteral(":/help/toolbar_hot.png"),
                                 {help::ID_HELP_BACK, help::ID_HELP_FORWARD, help::ID_HELP_HOME}))
        return false;
    // The label belongs to the house; the arrows carry none.
    m_pToolBar->SetButtonText(2, QString::fromUtf8(help::HOME_LABEL));
    m_pToolBar->CommandAction(help::ID_HELP_BACK)->setToolTip(QString::fromUtf8(help::BACK_TIP));
    m_pToolBar->CommandAction(help::ID_HELP_FORWARD)->setToolTip(QString::fromUtf8(help::FORWARD_TIP));
    // the arrows show no label, so their tips name them for assistive technology
    for (int id : {help::ID_HELP_BACK, help::ID_HELP_FORWARD}) {
        QAction* action = m_pToolBar->CommandAction(id);
        if (QWidget* button = m_pToolBar->widgetForAction(action))
            button->setAccessibleName(action->toolTip());
    }
    // Without a mouse: the buttons are in the Tab chain, and the browsers' keys work.
    for (int i = 0; i < m_pToolBar->ButtonCount(); ++i)
        if (QWidget* button = m_pToolBar->Button(i)) button->setFocusPolicy(Qt::TabFocus);
    m_pToolBar->CommandAction(help::ID_HELP_BACK)
        ->setShortcuts({QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::Key_Backspace)});
    m_pToolBar->CommandAction(help::ID_HELP_FORWARD)->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Right));
    m_pToolBar->CommandAction(help::ID_HELP_HOME)->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Home));
    addToolBar(Qt::TopToolBarArea, m_pToolBar);

    connect(m_pToolBar->CommandAction(help::ID_HELP_BACK), &QAction::triggered, this, &CMainFrame::OnBack);
    connect(m_pToolBar->CommandAction(help::ID_HELP_FORWARD), &QAction::triggered, this,
            &CMainFrame::OnForward);
    connect(m_pToolBar->CommandAction(help::ID_HELP_HOME), &QAction::triggered, this, &CMainFrame::OnHome);
    return true;
}

bool CMainFrame::CreateClient() {
    // The line under the toolbar, then the splitter of one row and two columns.
    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* line = new QFrame(client);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);

    m_pSplitter = new QSplitter(Qt::Horizontal, client);
    m_pSplitter->setChildrenCollapsible(false);
    m_pLeftView = new CLeftView(m_pSplitter);
    m_pLeftView->resize(100, 100);
    m_pSplitter->addWidget(m_pLeftView);
    m_pHtmlView = new CMainHtmlView(this);
    m_pHtmlView->resize(100, 100);
    m_pSplitter->addWidget(m_pHtmlView);
    if (!m_pHtmlView->Create()) {
        delete client;
        m_pSplitter = nullptr;
        m_pLeftView = nullptr;
        m_pHtmlView = nullptr;
        return false;
    }
    connect(m_pHtmlView, &RHtmlView::commandStateChanged, this, &CMainFrame::UpdateCommandUI);
    m_pHtmlView->InitialUpdate();

    // The left column goes for good: with the first column hidden the
    // splitter shows no bar, and the page view has the whole width.
    m_pLeftView->hide();
    layout->addWidget(m_pSplitter, 1);
    setCentralWidget(client);
    return true;
}

void CMainFrame::UpdateCommandUI() {
    m_pToolBar->CommandAction(help::ID_HELP_BACK)->setEnabled(m_pHtmlView && m_pHtmlView->m_bBackAvailable);
    m_pToolBar->CommandAction(help::ID_HELP_FORWARD)
        ->setEnabled(m_pHtmlView && m_pHtmlView->m_bForwardAvailable);
    m_pToolBar->CommandAction(help::ID_HELP_HOME)->setEnabled(true);
}

void CMainFrame::OnBack() {
    if (m_pHtmlView) m_pHtmlView->GoBack();
}

void CMainFrame::OnForward() {
    if (m_pHtmlView) m_pHtmlView->GoForward();
}

// Home loads the contents page, from wherever the view is.
void CMainFrame::OnHome() {
    if (m_pHtmlView) m_pHtmlView->LoadFromResource(QString::fromLatin1(help::FIRST_PAGE));
}

} // namespace help
