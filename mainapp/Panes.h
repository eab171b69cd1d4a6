// The four panes of the main window: history tree, text list, header strip
// and symbol view. Texts are CP932 bytes, kept in the items' data; labels
// show them converted for the screen.
#pragma once

#include <QImage>
#include <QScrollArea>
#include <QTreeWidget>
#include <QWidget>

#include <string>
#include <string_view>

class QMenu;
namespace app {
class CSymbolState;
}

namespace mosaikon {

class CMainFrame;

// Role under which tree items and list rows keep their CP932 text.
inline constexpr int TEXT_BYTES_ROLE = Qt::UserRole + 1;
// Role under which they keep the text as the user gave it (whole, Unicode).
inline constexpr int TEXT_UNICODE_ROLE = Qt::UserRole + 2;
// Role under which they keep whether the bytes are a text kept as UTF-8.
inline constexpr int TEXT_KEPT_UTF8_ROLE = Qt::UserRole + 3;

// The label of a text's bytes (see TextLabel).
QString DisplayText(std::string_view bytes, bool keptAsUtf8);
std::string ItemText(const QTreeWidgetItem* item);
// The item's text as the user gave it.
QString ItemUnicodeText(const QTreeWidgetItem* item);
bool ItemKeptAsUtf8(const QTreeWidgetItem* item);

class CLeftTree : public QTreeWidget {
    Q_OBJECT
public:
    CLeftTree(CMainFrame& frame, QWidget* parent = nullptr);
    void OnInitialUpdate();
    QTreeWidgetItem* RootItem() const { return topLevelItemCount() ? topLevelItem(0) : nullptr; }
    // Appends a history item under the root, expands the root and selects it.
    QTreeWidgetItem* AddHistoryItem(std::string_view text, bool keptAsUtf8);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Shows the item's text in the list and its symbol; the root shows nothing.
    void ShowItem(QTreeWidgetItem* item);

    CMainFrame& m_frame;
    QIcon m_rootIcon;
    QIcon m_pageIcon;
};

class CRightListView : public QTreeWidget {
    Q_OBJECT
public:
    CRightListView(CMainFrame& frame, QWidget* parent = nullptr);
    // columnWidth: the width the frame created the pane with.
    void OnInitialUpdate(int columnWidth);
    // Makes the text the only row, selected and focused or not.
    void SetCurrentText(std::string_view text, bool select, bool keptAsUtf8);

    int m_nMenuRow = -1; // row under the last right-click

    // The context menu's commands; both act on row m_nMenuRow.
    void OpenInBrowser();
    void DownloadImage();
    QMenu* ContextMenu() const { return m_pContextMenu; }
    // The commands are about to be offered outside the context menu (the
    // main menu): they act on the listed text, and are enabled for it.
    void AimCommandsAtCurrentRow();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void OnRightClick(const QPoint& screenPos);
    // The menu key or Shift+F10: the menu for the current row, at the row.
    void OpenMenuFromKeyboard();
    std::string MenuRowText() const;

    CMainFrame& m_frame;
    QMenu* m_pContextMenu = nullptr; // owned by the main window
};

class CRightViewHeader : public QWidget {
    Q_OBJECT
public:
    explicit CRightViewHeader(QWidget* parent = nullptr);
    // The classic light grey; under a dark palette the palette's button face,
    // so that the strip does not glare in a dark theme.
    QColor FillColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class CRightView : public QWidget {
    Q_OBJECT
public:
    CRightView(const app::CSymbolState& state, QWidget* parent = nullptr);
    // The symbol changed: drop the cached picture and repaint. shownText is
    // the symbol's text as the user gave it, for assistive technology.
    void SymbolChanged(const QString& shownText = {});
    // The light text the view shows while it has no symbol: how to give it a
    // text, or why the current text has none. Empty while a symbol is shown.
    QString Notice() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // What a screen reader says of the view: the text and the symbol's facts,
    // or the notice painted in its place.
    void UpdateDescription(const QString& shownText);

    const app::CSymbolState& m_state;
    QImage m_scaled; // m_symbolImage at the last painted side
    bool m_bScaledValid = false;
};

// The pane that holds the symbol view. While the pane's square is at least
// two pixels per module the view fills it and draws the largest square that
// fits; when it is smaller the view draws the symbol at two pixels per module
// (one pixel per module is too few for some readers) and the pane scrolls,
// so that what is on screen can always be read.
class CSymbolPane : public QScrollArea {
    Q_OBJECT
public:
    CSymbolPane(const app::CSymbolState& state, QWidget* parent = nullptr);
    CRightView* View() const { return m_pView; }
    // The symbol changed: choose the drawing size again and repaint.
    void SymbolChanged(const QString& shownText = {});
    // The symbol is drawn at two pixels per module and the pane scrolls.
    bool IsEnlarged() const { return m_bEnlarged; }
    // The splitter may make the pane as small as it likes.
    QSize minimumSizeHint() const override { return {0, 0}; }
    QSize sizeHint() const override { return {0, 0}; }

signals:
    void enlargedChanged(bool enlarged);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateLayout();

    const app::CSymbolState& m_state;
    CRightView* m_pView = nullptr;
    bool m_bEnlarged = false;
};

} // namespace mosaikon
