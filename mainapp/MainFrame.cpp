#include "mainapp/MainFrame.h"
#include "app/MosaikonTexts.h"

#include "app/Commands.h"
#include "app/FrameLayout.h"
#include "app/SaveCommand.h"
#include "app/SymbolFacts.h"
#include "app/browsermenu/BrowserMenu.h"
#include "image/MonoBitmap.h"
#include "mainapp/BatchDialog.h"
#include "mainapp/FixedSplitterWnd.h"
#include "mainapp/ListContextMenu.h"
#include "mainapp/Panes.h"
#include "mainapp/SetupSheet.h"
#include "mainapp/SymbolExport.h"
#include "mainapp/SymbolPrint.h"
#include "mainapp/TextInputDialog.h"
#include "platform/DesktopServices.h"
#include "platform/RegistryStore.h"
#include "platform/Settings.h"
#include "platform/SettingsSchema.h"
#include "platform/TextCodec.h"
#include "platform/TextNotice.h"
#include "platform/qt/Clipboard.h"
#include "platform/qt/DroppedText.h"
#include "platform/qt/LockIndicators.h"

#include <QAction>
#include <QApplication>
#include <QBitmap>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

// The pictures are linked in a static library; register them before use.
static void InitPictures() { Q_INIT_RESOURCE(mosaikon); }

namespace mosaikon {

namespace {

int WidthOf(const WindowRect& r) {
    return platform::ClampToScreenExtent(static_cast<long long>(r.right) - r.left);
}

int HeightOf(const WindowRect& r) {
    return platform::ClampToScreenExtent(static_cast<long long>(r.bottom) - r.top);
}

// A notice that wraps onto as many lines as its width needs, so that it is
// read whole in a small window; the status bar takes the height it asks for.
// QStatusBar fixes its height when its widgets are added or shown; it is
// asked again when a notice needs another number of lines.
class CFrameStatusBar : public QStatusBar {
public:
    using QStatusBar::QStatusBar;
    void Reformat() { reformat(); }
};

class CWrappingNotice : public QLabel {
public:
    using QLabel::QLabel;
    bool hasHeightForWidth() const override { return false; } // sizeHint says it

    // As high as the text at the width the label has (a wrapping QLabel
    // would guess a narrower width and ask for more lines).
    QSize sizeHint() const override { return {QLabel::sizeHint().width(), NeededHeight()}; }
    QSize minimumSizeHint() const override { return {0, NeededHeight()}; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        if (NeededHeight() == height()) return;
        updateGeometry();
        // after this resize, not inside it
        for (QWidget* w = parentWidget(); w; w = w->parentWidget())
            if (auto* bar = dynamic_cast<CFrameStatusBar*>(w)) {
                QMetaObject::invokeMethod(
                    bar, [bar] { bar->Reformat(); }, Qt::QueuedConnection);
                break;
            }
    }

private:
    int NeededHeight() const {
        const QRect area = contentsRect();
        const QRect lines = fontMetrics().boundingRect(QRect(0, 0, std::max(area.width(), 1), 1 << 20),
                                                       Qt::TextWordWrap, text());
        return lines.height() + height() - area.height();
    }
};

// Picture i of a 96 x 24 strip, magenta made transparent.
QPixmap StripPicture(const QString& resource, int index) {
    QPixmap strip(resource);
    QPixmap picture = strip.copy(index * 24, 0, 24, 24);
    picture.setMask(picture.createMaskFromColor(QColor(255, 0, 255)));
    return picture;
}

} // namespace

CMainFrame::CMainFrame(platform::DesktopServices& desktop, platform::ProfileSettings& settings,
                       const WindowRect& rect, QWidget* parent)
    : QMainWindow(parent), m_desktop(desktop), m_settings(settings) {
    InitPictures();
    setWindowTitle(QStringLiteral("Mosaikon"));
    // The four values are used as they stand, not checked against the screen;
    // only values beyond any screen's coordinates are brought into range.
    setGeometry(platform::ClampToScreen(rect.left), platform::ClampToScreen(rect.top), WidthOf(rect),
                HeightOf(rect));

    CreateCommands();
    CreateToolBar();
    CreateStatusBar();
    CreateClient(rect);
    CreateMenus(); // after the list, whose context menu's actions the edit menu shares
    CreateKeyboardCommands();

    setAcceptDrops(true); // text, or one text file, dropped anywhere on the window
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &CMainFrame::UpdateCommandUI);
    UpdateCommandUI();
}

CMainFrame::~CMainFrame() { SaveSettings(); }

void CMainFrame::CreateCommands() {
    for (const CommandText& c : COMMAND_TEXTS) {
        auto* action = new QAction(QString::fromUtf8(c.text), this);
        action->setData(c.id);
        action->setStatusTip(QString::fromUtf8(c.prompt));
        // the tool tip is the short name; without one Qt would show the menu text
        action->setToolTip(c.shortName ? QString::fromUtf8(c.shortName) : QString());
        // a toolbar button is named by it too, not by the menu text and its shortcut
        if (c.shortName) action->setIconText(QString::fromUtf8(c.shortName));
        if (c.shortcut) {
            action->setShortcut(QKeySequence(QString::fromLatin1(c.shortcut)));
            action->setShortcutContext(Qt::WindowShortcut);
        }
        m_commands.insert(c.id, action);
    }
    connect(m_commands[ID_FILE_SAVE_AS], &QAction::triggered, this, &CMainFrame::OnFileSaveAs);
    connect(m_commands[ID_APP_EXIT], &QAction::triggered, this, &QWidget::close);
    connect(m_commands[ID_EDIT_PASTE], &QAction::triggered, this, &CMainFrame::OnEditPaste);
    connect(m_commands[ID_EDIT_INPUT], &QAction::triggered, this, &CMainFrame::OnEditInput);
    connect(m_commands[ID_EDIT_COPY_SYMBOL], &QAction::triggered, this,
            [this] { CopySymbolToClipboard(m_symbolState); });
    connect(m_commands[ID_FILE_EXPORT_IMAGE], &QAction::triggered, this,
            [this] { ExportSymbolImage(this, m_symbolState, m_desktop); });
    connect(m_commands[ID_FILE_PRINT], &QAction::triggered, this,
            [this] { PrintSymbol(this, m_symbolState, m_strShownText, m_desktop); });
    connect(m_commands[ID_WIZARD], &QAction::triggered, this, [this] { LaunchProgram("Mosaigen"); });
    connect(m_commands[ID_HELP], &QAction::triggered, this, [this] { LaunchProgram("MosaikonHelp"); });
    connect(m_commands[ID_BATCH], &QAction::triggered, this, &CMainFrame::batchRequested);
    connect(m_commands[ID_SETTING], &QAction::triggered, this, &CMainFrame::settingsRequested);
    connect(m_commands[ID_APP_ABOUT], &QAction::triggered, this, &CMainFrame::aboutRequested);
    connect(this, &CMainFrame::batchRequested, this, &CMainFrame::OnToolBatch);
    connect(this, &CMainFrame::settingsRequested, this, &CMainFrame::OnToolSetting);
    // the shortcuts work while the window is active, whichever pane has the focus
    addActions(m_commands.values());
}

void CMainFrame::CreateMenus() {
    std::vector<QMenu*> menus;
    for (const MenuLayout& layout : MAIN_MENUS) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(layout.title));
        for (int command : layout.commands) {
            if (command == SEPARATOR)
                menu->addSeparator();
            else if (ListCommandOf(command))
                menu->addAction(ListMenuAction(m_pListView->ContextMenu(), command));
            else
                menu->addAction(m_commands[command]);
        }
        // the list's commands act on the current row
        if (layout.commands.data() == EDIT_MENU_COMMANDS)
            connect(menu, &QMenu::aboutToShow, m_pListView, &CRightListView::AimCommandsAtCurrentRow);
        menus.push_back(menu);
    }
    // enable rules are evaluated when a menu opens
    for (QMenu* menu : menus) connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);
}

void CMainFrame::CreateKeyboardCommands() {
    auto* nextPane = new QShortcut(QKeySequence(Qt::Key_F6), this);
    connect(nextPane, &QShortcut::activated, this, [this] { FocusNextPane(true); });
    auto* previousPane = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6), this);
    connect(previousPane, &QShortcut::activated, this, [this] { FocusNextPane(false); });
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, m_commands[ID_HELP], &QAction::trigger);
}

void CMainFrame::FocusNextPane(bool forward) {
    QWidget* const panes[] = {m_pLeftTree, m_pListView, m_pSymbolPane};
    constexpr int count = static_cast<int>(std::size(panes));
    const QWidget* focus = QApplication::focusWidget();
    int current = -1;
    for (int i = 0; i < count; ++i)
        if (focus && (focus == panes[i] || panes[i]->isAncestorOf(focus))) current = i;
    const int next = current < 0 ? 0 : (current + (forward ? 1 : count - 1)) % count;
    panes[next]->setFocus(Qt::ShortcutFocusReason);
}

void CMainFrame::CreateToolBar() {
    auto* bar = new QToolBar(QString::fromUtf8(TOOLBAR_NAME), this);
    bar->setObjectName(QStringLiteral("toolbar"));
    bar->setMovable(false);
    bar->setIconSize(QSize(24, 24));
    int picture = 0;
    for (int id : TOOLBAR_BUTTONS) {
        if (id == SEPARATOR) {
            bar->addSeparator();
            continue;
        }
        QIcon icon;
        icon.addPixmap(StripPicture(QStringLiteral(":/mosaikon/toolbar.png"), picture), QIcon::Normal);
        icon.addPixmap(StripPicture(QStringLiteral(":/mosaikon/toolbar_disabled.png"), picture),
                       QIcon::Disabled);
        ++picture;
        m_commands[id]->setIcon(icon);
        bar->addAction(m_commands[id]);
    }
    addToolBar(Qt::TopToolBarArea, bar);
}

void CMainFrame::CreateStatusBar() {
    setStatusBar(new CFrameStatusBar(this));
    QStatusBar* bar = statusBar(); // its message area shows the highlighted item's prompt
    // the facts of the symbol on screen, or instead what the user should know
    // about it while that holds, on as many lines as it takes
    auto* about = new QWidget(bar);
    auto* lines = new QVBoxLayout(about);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(0);
    m_pSymbolFacts = new QLabel(about);
    m_pSymbolFacts->setObjectName(QStringLiteral("symbolFacts"));
    m_pSymbolFacts->hide();
    lines->addWidget(m_pSymbolFacts);
    m_pSymbolNotice = new CWrappingNotice(about);
    m_pSymbolNotice->setObjectName(QStringLiteral("symbolNotice"));
    m_pSymbolNotice->setWordWrap(true);
    m_pSymbolNotice->hide();
    lines->addWidget(m_pSymbolNotice);
    bar->addWidget(about, 1);
    m_pLockIndicators = new CLockIndicators(bar);
}

void CMainFrame::CreateClient(const WindowRect& rect) {
    const PaneSizes panes = settings::ReadPaneSizes(m_settings);
    const int treeWidth = panes.treeWidth;
    const int listHeight = panes.listHeight;
    // Each of these is at most 32767 in size, so int arithmetic on them is safe.
    const int windowWidth = WidthOf(rect);
    const int windowHeight = HeightOf(rect);

    m_pWndSplitter = new QSplitter(Qt::Horizontal, this);
    m_pWndSplitter->setObjectName(QStringLiteral("outerSplitter"));
    m_pWndSplitter->setChildrenCollapsible(false);

    m_pLeftTree = new CLeftTree(*this, m_pWndSplitter);
    m_pLeftTree->OnInitialUpdate();

    m_pWndSplitter2 = new QSplitter(Qt::Vertical, m_pWndSplitter);
    m_pWndSplitter2->setObjectName(QStringLiteral("middleSplitter"));
    m_pWndSplitter2->setChildrenCollapsible(false);
    m_pWndSplitter2->setFrameStyle(QFrame::Panel | QFrame::Sunken); // thin border

    m_pListView = new CRightListView(*this, m_pWndSplitter2);
    m_pListView->OnInitialUpdate(windowWidth - treeWidth - 30);

    m_pWndSplitter3 = new CFixedSplitterWnd(Qt::Vertical, m_pWndSplitter2);
    m_pWndSplitter3->setObjectName(QStringLiteral("lowerSplitter"));
    m_pWndSplitter3->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    m_pViewHeader = new CRightViewHeader(m_pWndSplitter3);
    m_pSymbolPane = new CSymbolPane(m_symbolState, m_pWndSplitter3);
    m_pSymbolView = m_pSymbolPane->View();
    connect(m_pSymbolPane, &CSymbolPane::enlargedChanged, this, &CMainFrame::UpdateSymbolNotice);

    // The first pane of each splitter keeps its size; the second takes the rest.
    m_pWndSplitter->setStretchFactor(0, 0);
    m_pWndSplitter->setStretchFactor(1, 1);
    m_pWndSplitter2->setStretchFactor(0, 0);
    m_pWndSplitter2->setStretchFactor(1, 1);
    m_pWndSplitter3->setStretchFactor(0, 0);
    m_pWndSplitter3->setStretchFactor(1, 1);
    m_pWndSplitter->setSizes({treeWidth, std::max(windowWidth - treeWidth, 1)});
    m_pWndSplitter2->setSizes({listHeight, std::max(windowHeight - listHeight, 1)});
    m_pWndSplitter3->setSizes({20, std::max(windowHeight - listHeight - 20, 1)});

    setCentralWidget(m_pWndSplitter);
}

bool CMainFrame::ShowText(std::string_view text, bool keptAsUtf8) {
    text = text.substr(0, text.find('\0')); // a text ends at its first zero byte
    if (text.empty()) return false;
    m_pLeftTree->AddHistoryItem(text, keptAsUtf8);
    m_pListView->SetCurrentText(text, true, keptAsUtf8);
    ShowSymbol(text, keptAsUtf8);
    return true;
}

int CMainFrame::ShowSymbol(std::string_view text, bool keptAsUtf8) {
    const int result = m_symbolState.ShowSymbol(text, app::SymbolCharset(keptAsUtf8));
    // a symbol that holds UTF-8 says so, naming the characters that made it
    text = text.substr(0, text.find('\0'));
    m_strShownText = platform::TextToShow(text, keptAsUtf8);
    m_strUtf8Notice = m_symbolState.HasSymbol() ? platform::Utf8SymbolNotice(text, keptAsUtf8) : "";
    m_pSymbolPane->SymbolChanged(QString::fromStdString(m_strShownText));
    const std::optional<SymbolFacts> facts = DescribeSymbol(m_symbolState);
    m_pSymbolFacts->setText(facts ? QString::fromStdString(SymbolFactsText(*facts)) : QString());
    UpdateSymbolNotice();
    UpdateCommandUI();
    return result;
}

int CMainFrame::SaveSymbolBitmap(const std::string& path, int n) {
    return m_symbolState.SaveSymbolBitmap(path, n, m_desktop);
}

void CMainFrame::LaunchProgram(const std::string& name) {
    const std::string directory = platform::ExecutableDirectory();
    if (directory.empty()) return;
    m_desktop.LaunchProgram(directory + "/" + name, {});
}

void CMainFrame::OnTextMessage(const QByteArray& text, bool keptAsUtf8) {
    if (text.isEmpty()) return;
    ShowText(std::string_view(text.constData(), static_cast<size_t>(text.size())), keptAsUtf8);
    update(); // the whole window, background included
}

void CMainFrame::ActivateFromOutside() {
    if (isMinimized()) setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    if (!isVisible()) show();
    raise();
    activateWindow();
    // An open dialog is what the user has to answer first: it comes to the
    // front, not the frame it blocks.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != this && modal->isVisible()) {
        modal->raise();
        modal->activateWindow();
    }
}

void CMainFrame::UpdateSymbolNotice() {
    QString notice = QString::fromStdString(m_strUtf8Notice);
    if (m_pSymbolPane && m_pSymbolPane->IsEnlarged())
        notice += (notice.isEmpty() ? QString() : QString::fromUtf8(NOTICE_SEPARATOR)) +
                  QString::fromUtf8(ENLARGED_SYMBOL_NOTICE);
    m_pSymbolNotice->setText(notice);
    m_pSymbolNotice->setToolTip(notice);
    m_pSymbolNotice->setVisible(!notice.isEmpty());
    // a notice comes first: the facts give it their line and wait
    m_pSymbolFacts->setVisible(notice.isEmpty() && !m_pSymbolFacts->text().isEmpty());
    // the bar takes the lines the new text needs
    auto* bar = static_cast<CFrameStatusBar*>(statusBar());
    QMetaObject::invokeMethod(
        bar, [bar] { bar->Reformat(); }, Qt::QueuedConnection);
}

void CMainFrame::UpdateCommandUI() {
    m_commands[ID_FILE_SAVE_AS]->setEnabled(m_symbolState.HasText());
    m_commands[ID_EDIT_PASTE]->setEnabled(platform::ClipboardHasText());
    m_commands[ID_EDIT_COPY_SYMBOL]->setEnabled(m_symbolState.HasSymbol());
    m_commands[ID_FILE_EXPORT_IMAGE]->setEnabled(m_symbolState.HasSymbol());
    m_commands[ID_FILE_PRINT]->setEnabled(m_symbolState.HasSymbol());
}

void CMainFrame::OnFileSaveAs() { app::RunSaveCommand(m_symbolState, m_settings, m_desktop); }

void CMainFrame::OnEditPaste() {
    if (!platform::ClipboardHasText()) return;
    // the whole text, line breaks included; its origin tells what its bytes are
    const platform::KeptText text =
        platform::TextFromUtf8(QGuiApplication::clipboard()->text().toStdString());
    ShowText(text.bytes, text.keptAsUtf8);
}

void CMainFrame::OnEditInput() {
    // the current text, to be mended rather than typed again
    const QTreeWidgetItem* current =
        m_pListView->topLevelItemCount() ? m_pListView->topLevelItem(0) : nullptr;
    const std::optional<QString> typed =
        CTextInputDialog::Ask(this, current ? ItemUnicodeText(current) : QString());
    if (!typed) return;
    const platform::KeptText text = platform::TextFromUtf8(typed->toStdString()); // as a paste of that text
    // the same text again makes no new history item
    if (current && ItemText(current) == text.bytes && ItemKeptAsUtf8(current) == text.keptAsUtf8) return;
    ShowText(text.bytes, text.keptAsUtf8);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (platform::DropMayCarryText(*event->mimeData())) event->acceptProposedAction();
}

void CMainFrame::dragMoveEvent(QDragMoveEvent* event) {
    if (platform::DropMayCarryText(*event->mimeData())) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    const platform::DroppedText dropped = platform::TextOfDrop(*event->mimeData());
    if (!dropped.text) {
        statusBar()->showMessage(QString::fromStdString(dropped.refusal), 10000);
        return;
    }
    event->acceptProposedAction();
    ShowText(dropped.text->bytes, dropped.text->keptAsUtf8);
}

void CMainFrame::OnToolBatch() {
    CBatchDialog dialog(*this, m_symbolState, m_desktop, m_settings);
    dialog.exec();
    // The run ends with no symbol on screen; nothing may look selected as if
    // its symbol were shown. A click on the row or the history item shows it again.
    m_pListView->clearSelection();
    m_pLeftTree->clearSelection();
}

void CMainFrame::OnToolSetting() {
#ifdef _WIN32
    platform::RegistryStore record;
#else
    platform::ProfileSettings& record = m_settings; // the browser extension's switches
#endif
    CSetupSheet::Run(this, m_desktop, m_settings, record, browsermenu::RunningProgramPlaces());
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    event->accept();
    emit closing();
}

void CMainFrame::SaveSettings() {
    if (m_bSettingsSaved) return;
    m_bSettingsSaved = true;
    const int treeWidth = m_pWndSplitter->sizes().value(0);
    const int listHeight = m_pWndSplitter2->sizes().value(0);
    // the rectangle the window has, or would have, when neither minimised nor maximised
    const QRect r = (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
                        ? normalGeometry()
                        : geometry();
    settings::WriteWindowLayout(m_settings, {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()},
                                {treeWidth, listHeight});
}

} // namespace mosaikon
