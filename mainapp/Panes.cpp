#include "mainapp/Panes.h"
#include "app/MosaikonTexts.h"

#include "app/FrameLayout.h"
#include "app/SymbolFacts.h"
#include "app/TextLabel.h"
#include "image/SymbolImage.h"
#include "mainapp/ImageDownload.h"
#include "mainapp/ListContextMenu.h"
#include "mainapp/MainFrame.h"
#include "platform/TextCodec.h"
#include "platform/TextNotice.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>

namespace mosaikon {

QString DisplayText(std::string_view bytes, bool keptAsUtf8) {
    return QString::fromStdString(TextLabel(bytes, keptAsUtf8));
}

QString ItemUnicodeText(const QTreeWidgetItem* item) { return item->data(0, TEXT_UNICODE_ROLE).toString(); }

bool ItemKeptAsUtf8(const QTreeWidgetItem* item) { return item->data(0, TEXT_KEPT_UTF8_ROLE).toBool(); }

std::string ItemText(const QTreeWidgetItem* item) {
    const QByteArray bytes = item->data(0, TEXT_BYTES_ROLE).toByteArray();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

static QTreeWidgetItem* NewTextItem(std::string_view text, bool keptAsUtf8) {
    auto* item = new QTreeWidgetItem;
    const QString shown = DisplayText(text, keptAsUtf8);
    item->setText(0, shown);
    item->setToolTip(0, shown);
    item->setData(0, TEXT_BYTES_ROLE, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    // the text as the user gave it, beside its bytes
    item->setData(0, TEXT_UNICODE_ROLE, QString::fromStdString(platform::TextToShow(text, keptAsUtf8)));
    item->setData(0, TEXT_KEPT_UTF8_ROLE, keptAsUtf8);
    return item;
}

// --- history tree ---

CLeftTree::CLeftTree(CMainFrame& frame, QWidget* parent) : QTreeWidget(parent), m_frame(frame) {
    setHeaderHidden(true);
    setColumnCount(1);
    // Labels are shown whole: the column is as wide as its widest label and
    // the tree scrolls sideways, as a native tree does.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTextElideMode(Qt::ElideNone);
    // The tree has no context menu, and a right-click must not travel on to
    // the main window, which would offer its toolbar menu.
    setContextMenuPolicy(Qt::PreventContextMenu);
    setAccessibleName(QString::fromUtf8(HISTORY_PANE_NAME));
}

void CLeftTree::OnInitialUpdate() {
    setIconSize(QSize(16, 16));
    // closed folder for the root, open folder while it is selected
    m_rootIcon.addPixmap(QPixmap(QStringLiteral(":/mosaikon/folder_closed.png")), QIcon::Normal);
    m_rootIcon.addPixmap(QPixmap(QStringLiteral(":/mosaikon/folder_open.png")), QIcon::Selected);
    m_pageIcon.addPixmap(QPixmap(QStringLiteral(":/mosaikon/page.png")), QIcon::Normal);
    m_pageIcon.addPixmap(QPixmap(QStringLiteral(":/mosaikon/page.png")), QIcon::Selected);

    setRootIsDecorated(true); // expand buttons and lines at the root
    setItemsExpandable(true);

    auto* root = new QTreeWidgetItem(QStringList{QString::fromUtf8(LIST_ROOT)});
    root->setIcon(0, m_rootIcon);
    addTopLevelItem(root);
}

QTreeWidgetItem* CLeftTree::AddHistoryItem(std::string_view text, bool keptAsUtf8) {
    QTreeWidgetItem* root = RootItem();
    if (!root) return nullptr;
    QTreeWidgetItem* item = NewTextItem(text, keptAsUtf8);
    item->setIcon(0, m_pageIcon);
    root->addChild(item);
    root->setExpanded(true);
    setCurrentItem(item);
    return item;
}

void CLeftTree::ShowItem(QTreeWidgetItem* item) {
    if (!item || item == RootItem()) return;
    const std::string text = ItemText(item);
    m_frame.ListView()->SetCurrentText(text, false, ItemKeptAsUtf8(item));
    m_frame.ShowSymbol(text, ItemKeptAsUtf8(item));
}

void CLeftTree::mousePressEvent(QMouseEvent* event) {
    QTreeWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton) return;
    ShowItem(itemAt(event->position().toPoint()));
}

void CLeftTree::keyPressEvent(QKeyEvent* event) {
    // Choosing an item by keys shows it, as a click does: moving onto it, or
    // Return or Space on it (again after a batch run left no symbol).
    const QTreeWidgetItem* before = currentItem();
    const bool confirm = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                         (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier);
    QTreeWidget::keyPressEvent(event);
    if (confirm || currentItem() != before) ShowItem(currentItem());
}

// --- text list ---

CRightListView::CRightListView(CMainFrame& frame, QWidget* parent) : QTreeWidget(parent), m_frame(frame) {
    setAccessibleName(QString::fromUtf8(LIST_HEADER));
    m_pContextMenu = CreateListContextMenu(&frame);
    connect(ListMenuAction(m_pContextMenu, ID_OPEN_IN_BROWSER), &QAction::triggered, this,
            &CRightListView::OpenInBrowser);
    connect(ListMenuAction(m_pContextMenu, ID_DOWNLOAD_IMAGE), &QAction::triggered, this,
            &CRightListView::DownloadImage);
    // the enable rules are evaluated when the menu opens
    connect(m_pContextMenu, &QMenu::aboutToShow, this,
            [this] { UpdateListMenuUI(m_pContextMenu, MenuRowText()); });
}

void CRightListView::OnInitialUpdate(int columnWidth) {
    // report style: one column, whole-row selection, no tree decoration
    setColumnCount(1);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setHeaderLabels(QStringList{QString::fromUtf8(LIST_HEADER)});
    headerItem()->setTextAlignment(0, Qt::AlignLeft | Qt::AlignVCenter);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::Interactive);
    header()->resizeSection(0, std::max(columnWidth, 0));
}

void CRightListView::SetCurrentText(std::string_view text, bool select, bool keptAsUtf8) {
    clear();
    QTreeWidgetItem* row = NewTextItem(text, keptAsUtf8);
    addTopLevelItem(row);
    if (select) {
        setCurrentItem(row);
        row->setSelected(true);
    }
    viewport()->update();
}

void CRightListView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        if (QTreeWidgetItem* row = itemAt(event->position().toPoint()))
            m_frame.ShowSymbol(ItemText(row), ItemKeptAsUtf8(row));
    }
    QTreeWidget::mousePressEvent(event);
    if (event->button() == Qt::RightButton) OnRightClick(event->globalPosition().toPoint());
}

void CRightListView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        OpenMenuFromKeyboard();
        return;
    }
    const bool confirm = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                         (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier);
    if (confirm && currentItem()) {
        m_frame.ShowSymbol(ItemText(currentItem()), ItemKeptAsUtf8(currentItem()));
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void CRightListView::contextMenuEvent(QContextMenuEvent* event) {
    // The right button press has shown our menu already; the event must not
    // travel on to the main window, which would show a menu of its own.
    event->accept();
    if (event->reason() == QContextMenuEvent::Keyboard) OpenMenuFromKeyboard(); // the menu key
}

void CRightListView::OpenMenuFromKeyboard() {
    QTreeWidgetItem* row = currentItem() ? currentItem() : topLevelItem(0);
    m_nMenuRow = row ? indexOfTopLevelItem(row) : -1;
    if (m_nMenuRow < 0) return;
    scrollToItem(row);
    m_pContextMenu->popup(viewport()->mapToGlobal(visualItemRect(row).center()));
}

void CRightListView::AimCommandsAtCurrentRow() {
    QTreeWidgetItem* row = currentItem() ? currentItem() : topLevelItem(0);
    m_nMenuRow = row ? indexOfTopLevelItem(row) : -1;
    UpdateListMenuUI(m_pContextMenu, MenuRowText());
}

void CRightListView::OnRightClick(const QPoint& screenPos) {
    QTreeWidgetItem* row = itemAt(viewport()->mapFromGlobal(screenPos));
    m_nMenuRow = row ? indexOfTopLevelItem(row) : -1;
    if (m_nMenuRow < 0) return;
    m_pContextMenu->popup(screenPos);
}

std::string CRightListView::MenuRowText() const {
    if (m_nMenuRow < 0 || m_nMenuRow >= topLevelItemCount()) return {};
    return ItemText(topLevelItem(m_nMenuRow));
}

void CRightListView::OpenInBrowser() {
    if (m_nMenuRow < 0) return;
    // the desktop's program for the address; a failure is not reported
    const QTreeWidgetItem* row = topLevelItem(m_nMenuRow);
    m_frame.Desktop().ShellOpen(platform::TextToShow(MenuRowText(), row && ItemKeptAsUtf8(row)));
}

void CRightListView::DownloadImage() {
    const QTreeWidgetItem* row = m_nMenuRow >= 0 ? topLevelItem(m_nMenuRow) : nullptr;
    mosaikon::DownloadImage(MenuRowText(), row && ItemKeptAsUtf8(row), m_frame.Desktop(), this);
}

// --- header strip ---

CRightViewHeader::CRightViewHeader(QWidget* parent) : QWidget(parent) {
    setFixedHeight(20);
    setContextMenuPolicy(Qt::PreventContextMenu);
}

QColor CRightViewHeader::FillColor() const {
    const bool darkPalette = palette().color(QPalette::Window).lightness() < 128;
    return darkPalette ? palette().color(QPalette::Button) : QColor(212, 208, 200);
}

void CRightViewHeader::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), FillColor());
}

// --- symbol view ---

CRightView::CRightView(const app::CSymbolState& state, QWidget* parent) : QWidget(parent), m_state(state) {
    setAutoFillBackground(true); // the window background where no symbol is drawn
    setContextMenuPolicy(Qt::PreventContextMenu);
    setAccessibleName(QString::fromUtf8(SYMBOL_VIEW_NAME));
    UpdateDescription({});
}

void CRightView::SymbolChanged(const QString& shownText) {
    m_bScaledValid = false;
    UpdateDescription(shownText);
    update();
}

void CRightView::UpdateDescription(const QString& shownText) {
    const std::optional<SymbolFacts> facts = DescribeSymbol(m_state);
    setAccessibleDescription(
        facts ? shownText + QLatin1Char('\n') + QString::fromStdString(SymbolFactsText(*facts)) : Notice());
}

QString CRightView::Notice() const {
    if (!m_state.HasText()) return QString::fromUtf8(EMPTY_VIEW_HINT);
    if (!m_state.HasSymbol()) return QString::fromUtf8(TEXT_TOO_LONG_MESSAGE);
    return {};
}

void CRightView::paintEvent(QPaintEvent*) {
    if (!m_state.HasSymbol() || m_state.SymbolImage().Empty()) {
        // light text on the window background, never mistaken for a symbol
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, Notice());
        return;
    }
    const int side = std::min(width(), height());
    if (side <= 0) return;
    if (!m_bScaledValid || m_scaled.width() != side) {
        // the shared nearest-neighbour scaling, so the screen shows the pixels a
        // saved bitmap of this size would hold (black wins when shrinking)
        const image::MonoImage scaled = image::ScaleNearest(m_state.SymbolImage(), side);
        m_scaled = QImage(side, side, QImage::Format_Grayscale8);
        for (int y = 0; y < side; ++y) {
            uchar* line = m_scaled.scanLine(y);
            const uint8_t* src = scaled.Row(y);
            for (int x = 0; x < side; ++x) line[x] = src[x] ? 0 : 255;
        }
        m_bScaledValid = true;
    }
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_scaled); // top-left, not centred
}

// --- symbol pane ---

CSymbolPane::CSymbolPane(const app::CSymbolState& state, QWidget* parent)
    : QScrollArea(parent), m_state(state) {
    setFrameStyle(QFrame::NoFrame); // without scroll bars the view is the whole pane
    setFocusPolicy(Qt::StrongFocus); // F6 reaches it, and the keys scroll an enlarged symbol
    setContextMenuPolicy(Qt::PreventContextMenu);
    viewport()->setBackgroundRole(QPalette::Window);
    setAccessibleName(QString::fromUtf8(SYMBOL_VIEW_NAME));
    m_pView = new CRightView(state);
    setWidget(m_pView);
    setWidgetResizable(true);
}

void CSymbolPane::SymbolChanged(const QString& shownText) {
    UpdateLayout();
    m_pView->SymbolChanged(shownText);
}

void CSymbolPane::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    UpdateLayout();
}

void CSymbolPane::UpdateLayout() {
    // The pane's own square, scroll bars or not, decides.
    const SymbolViewLayout layout = LayoutSymbolView(m_state, width(), height());
    const bool enlarged = layout.enlarged;
    if (enlarged) {
        setWidgetResizable(false);
        m_pView->resize(layout.side, layout.side);
    } else if (!widgetResizable()) {
        setWidgetResizable(true);
        horizontalScrollBar()->setValue(0);
        verticalScrollBar()->setValue(0);
    }
    if (enlarged == m_bEnlarged) return;
    m_bEnlarged = enlarged;
    emit enlargedChanged(enlarged);
}

} // namespace mosaikon
