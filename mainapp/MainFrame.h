// The main window of Mosaikon: menu, toolbar, status bar, the four panes in
// three nested splitters, the commands, and the current symbol.
#pragma once

#include "app/SymbolState.h"
#include "app/WindowSettings.h"

#include <QMainWindow>
#include <QMap>

#include <optional>
#include <string>
#include <string_view>

class QAction;
class QSplitter;
class QLabel;
class QMenu;
class CLockIndicators;

namespace platform {
class DesktopServices;
class ProfileSettings;
}

namespace mosaikon {

class CFixedSplitterWnd;
class CLeftTree;
class CRightListView;
class CRightViewHeader;
class CRightView;
class CSymbolPane;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    // desktop and settings belong to the application object and outlive the frame.
    CMainFrame(platform::DesktopServices& desktop, platform::ProfileSettings& settings,
               const WindowRect& rect, QWidget* parent = nullptr);
    // Stores placement and pane sizes (see SaveSettings).
    ~CMainFrame() override;

    // A new current text (CP932): appended to the history, made the list's
    // only row, and its symbol shown. false for the empty text (nothing changes).
    // keptAsUtf8: the bytes are a text CP932 could not hold, kept as UTF-8, as
    // the edge that converted it found (never told from the bytes).
    bool ShowText(std::string_view text, bool keptAsUtf8 = false);
    // Encodes the text and repaints; 1 when a symbol of version 10 or lower was made.
    int ShowSymbol(std::string_view text, bool keptAsUtf8 = false);
    // Writes the current symbol as an n x n monochrome BMP; 1 on success.
    int SaveSymbolBitmap(const std::string& path, int n);
    // Starts a sibling program (file name without extension) from our own
    // directory; failures are not reported.
    void LaunchProgram(const std::string& name);

    // A text handed over by another start of the program (CP932). The empty
    // text changes nothing.
    void OnTextMessage(const QByteArray& text, bool keptAsUtf8);
    // Restores the window if minimised and brings it to the front.
    void ActivateFromOutside();

    // The symbol state (m_bHasText, m_bHasSymbol, m_nImageSize,
    // m_symbolImage) is the shared CSymbolState; the frame holds it and
    // delegates ShowSymbol and SaveSymbolBitmap to it.
    const app::CSymbolState& SymbolState() const { return m_symbolState; }
    // The desktop services the panes' commands ask (the list's context menu).
    platform::DesktopServices& Desktop() const { return m_desktop; }

    QAction* CommandAction(int command) const { return m_commands.value(command); }
    QSplitter* OuterSplitter() const { return m_pWndSplitter; }
    QSplitter* MiddleSplitter() const { return m_pWndSplitter2; }
    CFixedSplitterWnd* LowerSplitter() const { return m_pWndSplitter3; }
    CLeftTree* LeftTree() const { return m_pLeftTree; }
    CRightListView* ListView() const { return m_pListView; }
    CRightViewHeader* ViewHeader() const { return m_pViewHeader; }
    CRightView* SymbolView() const { return m_pSymbolView; }
    CSymbolPane* SymbolPane() const { return m_pSymbolPane; }
    // The status bar's notice about the symbol on screen; hidden when empty.
    QLabel* SymbolNotice() const { return m_pSymbolNotice; }
    // The status bar's facts of the symbol on screen (version, level,
    // modules, how full); hidden without a symbol and while a notice is shown.
    QLabel* SymbolFactsLabel() const { return m_pSymbolFacts; }
    CLockIndicators* LockIndicators() const { return m_pLockIndicators; }

    // Re-evaluates the enable rules of save and paste.
    void UpdateCommandUI();

signals:
    // Commands handled outside the frame: the version dialog belongs to the
    // application object, batch and settings to their own dialogs.
    void aboutRequested();
    void batchRequested();
    void settingsRequested();
    // The window has accepted its close; it is destroyed next.
    void closing();

protected:
    void closeEvent(QCloseEvent* event) override;
    // No menu of Qt's own (it would offer to hide the toolbar, in English).
    QMenu* createPopupMenu() override { return nullptr; }
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateCommands();
    void CreateMenus();
    // The list's commands in the edit menu, F6 between the panes, F1 for help.
    void CreateKeyboardCommands();
    // The pane after (or before) the one with the focus takes it.
    void FocusNextPane(bool forward);
    void CreateToolBar();
    void CreateStatusBar();
    void CreateClient(const WindowRect& rect);
    void UpdateSymbolNotice();
    void SaveSettings();

    void OnFileSaveAs();
    void OnEditPaste();
    void OnEditInput();
    void OnToolBatch();
    void OnToolSetting();

    platform::DesktopServices& m_desktop;
    platform::ProfileSettings& m_settings;

    app::CSymbolState m_symbolState;

    QSplitter* m_pWndSplitter = nullptr; // outer: tree | right side
    QSplitter* m_pWndSplitter2 = nullptr; // middle: list / lower
    CFixedSplitterWnd* m_pWndSplitter3 = nullptr; // lower: header / symbol
    CLeftTree* m_pLeftTree = nullptr;
    CRightListView* m_pListView = nullptr;
    CRightViewHeader* m_pViewHeader = nullptr;
    CRightView* m_pSymbolView = nullptr;
    CSymbolPane* m_pSymbolPane = nullptr;
    QLabel* m_pSymbolNotice = nullptr;
    QLabel* m_pSymbolFacts = nullptr;
    std::string m_strUtf8Notice; // of the symbol shown; empty for a CP932 text
    std::string m_strShownText; // the symbol's text as shown (UTF-8), for the printed caption
    CLockIndicators* m_pLockIndicators = nullptr;

    QMap<int, QAction*> m_commands;
    bool m_bSettingsSaved = false;
};

} // namespace mosaikon
