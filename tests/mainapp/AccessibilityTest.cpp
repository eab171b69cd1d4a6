// The main window as a screen reader and a keyboard-only user meet it: the
// names, roles and descriptions its accessible interfaces give, and every
// command reached by keys alone.
#include "tests/mainapp/MainAppTestSupport.h"

#include "app/Commands.h"
#include "app/MosaikonTexts.h"
#include "app/SymbolFacts.h"
#include "mainapp/ListContextMenu.h"
#include "mainapp/Panes.h"
#include "mainapp/SetupSheet.h"
#include "mainapp/TextInputDialog.h"
#include "platform/Settings.h"
#include "tests/support/GuiWaits.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QToolBar>

#include <algorithm>
#include <memory>

using namespace mainapp_test;
using namespace mosaikon;

namespace {

std::string AccessibleText(QObject* object, QAccessible::Text which) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    return face ? face->text(which).toStdString() : "(no interface)";
}

QAccessible::Role AccessibleRole(QObject* object) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    return face ? face->role() : QAccessible::NoRole;
}

// The popup menu that is open, if any.
QMenu* OpenPopup() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

class AccessibilityTest : public FrameFixture {};

TEST_F(AccessibilityTest, PanesAndToolbarAreNamed) {
    CMainFrame& frame = Start();
    EXPECT_EQ(AccessibleText(frame.LeftTree(), QAccessible::Name), "履歴");
    EXPECT_EQ(AccessibleRole(frame.LeftTree()), QAccessible::Tree);
    EXPECT_EQ(AccessibleText(frame.ListView(), QAccessible::Name), "テキスト");
    EXPECT_EQ(AccessibleText(frame.SymbolPane(), QAccessible::Name), "QRコード");
    EXPECT_EQ(AccessibleText(frame.SymbolView(), QAccessible::Name), "QRコード");

    QToolBar* toolbar = frame.findChild<QToolBar*>();
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(AccessibleText(toolbar, QAccessible::Name), "ツールバー");
    std::vector<std::string> buttons;
    for (QAction* action : toolbar->actions())
        if (!action->isSeparator())
            buttons.push_back(AccessibleText(toolbar->widgetForAction(action), QAccessible::Name));
    EXPECT_EQ(buttons, (std::vector<std::string>{"保存", "貼り付け", "ウィザード", "ヘルプ"}));
    // the menus keep their texts
    EXPECT_EQ(frame.CommandAction(ID_FILE_SAVE_AS)->text().toStdString(), "名前を付けて保存(&A)...\tCtrl+S");
}

// The symbol view says what it shows: the painted hint, the reason a text has
// no symbol, or the text with the status bar's facts.
TEST_F(AccessibilityTest, SymbolViewDescribesWhatItShows) {
    CMainFrame& frame = Start();
    EXPECT_EQ(AccessibleText(frame.SymbolView(), QAccessible::Description), EMPTY_VIEW_HINT);

    const std::string text = Sjis("こんにちは 2026");
    frame.ShowText(text);
    const std::optional<SymbolFacts> facts = DescribeSymbol(frame.SymbolState());
    ASSERT_TRUE(facts);
    EXPECT_EQ(AccessibleText(frame.SymbolView(), QAccessible::Description),
              "こんにちは 2026\n" + SymbolFactsText(*facts));
    EXPECT_EQ(frame.SymbolFactsLabel()->text().toStdString(), SymbolFactsText(*facts));

    frame.ShowText(std::string(8000, 'A'));
    EXPECT_EQ(AccessibleText(frame.SymbolView(), QAccessible::Description), TEXT_TOO_LONG_MESSAGE);
}

TEST_F(AccessibilityTest, DialogFieldsAreNamed) {
    CTextInputDialog input(nullptr, QStringLiteral("abc"));
    EXPECT_EQ(AccessibleText(input.Field(), QAccessible::Name), TEXT_INPUT_TITLE);
    EXPECT_EQ(AccessibleText(input.PreviewPane()->View(), QAccessible::Name), "QRコード");
    EXPECT_EQ(AccessibleText(input.PreviewPane()->View(), QAccessible::Description).substr(0, 4), "abc\n");

    const platform::ProfileSettings settings(m_iniPath.toStdString());
    CSetupProperty2 page(settings);
    EXPECT_EQ(AccessibleText(page.Slider(), QAccessible::Name), std::string(SETUP_BITMAP_SIZE) + "(S)");
    EXPECT_EQ(AccessibleRole(page.Slider()), QAccessible::Slider);
}

// In a dark palette the strip above the symbol is dark too, while the symbol
// stays black on white and is read.
TEST_F(AccessibilityTest, DarkPaletteLeavesTheSymbolBlackOnWhite) {
    CMainFrame& frame = Start("dark palette");
    QPalette dark;
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button, QPalette::Base})
        dark.setColor(role, QColor(40, 40, 40));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        dark.setColor(role, QColor(230, 230, 230));
    frame.setPalette(dark);
    const QImage strip = frame.ViewHeader()->grab().toImage();
    ASSERT_FALSE(strip.isNull());
    int other = 0;
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x)
            other += (strip.pixel(x, y) & 0xFFFFFF) != (qRgb(40, 40, 40) & 0xFFFFFF);
    EXPECT_EQ(other, 0);
    const QImage view = GrabSymbolView();
    const int side = std::min(view.width(), view.height());
    EXPECT_EQ(view.pixel(0, 0) & 0xFFFFFF, qRgb(255, 255, 255) & 0xFFFFFF); // the quiet zone
    EXPECT_EQ(DecodeGrab(view.copy(0, 0, side, side)), std::optional<std::string>("dark palette"));
}

// The list's menu opens on Shift+F10 and on the menu key at the current row,
// and its commands are in the edit menu too.
TEST_F(AccessibilityTest, ListCommandsByKeys) {
    const std::string address = "http://example.com/a.png";
    CMainFrame& frame = Start(address);
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame, ACTIVATION_TIMEOUT_MS));
    CRightListView* list = frame.ListView();
    list->setFocus();

    const std::function<void()> openers[] = {
        [&] { QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier); },
        [&] {
            // what the window system sends for the menu key
            const QPoint at = list->visualItemRect(list->topLevelItem(0)).center();
            QContextMenuEvent event(QContextMenuEvent::Keyboard, at, list->viewport()->mapToGlobal(at));
            QApplication::sendEvent(list->viewport(), &event);
        },
    };
    for (const auto& open : openers) {
        list->m_nMenuRow = -1;
        open();
        QMenu* popup = OpenPopup();
        ASSERT_EQ(popup, list->ContextMenu());
        EXPECT_EQ(list->m_nMenuRow, 0);
        EXPECT_TRUE(ListMenuAction(popup, ID_OPEN_IN_BROWSER)->isEnabled());
        EXPECT_TRUE(ListMenuAction(popup, ID_DOWNLOAD_IMAGE)->isEnabled());
        // at the row, not wherever the mouse is
        const QRect row = list->visualItemRect(list->topLevelItem(0));
        EXPECT_TRUE(QRect(list->viewport()->mapToGlobal(row.topLeft()), row.size()).contains(popup->pos()));
        QTest::keyClick(popup, Qt::Key_B);
        EXPECT_EQ(OpenPopup(), nullptr);
    }

    // the edit menu: Alt+E, B
    QMenu* edit = frame.menuBar()->actions()[1]->menu();
    list->m_nMenuRow = -1;
    QTest::keyClick(&frame, Qt::Key_E, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(edit));
    EXPECT_EQ(list->m_nMenuRow, 0);
    EXPECT_TRUE(ListMenuAction(list->ContextMenu(), ID_OPEN_IN_BROWSER)->isEnabled());
    QTest::keyClick(edit, Qt::Key_B);
    EXPECT_EQ(m_desktop.ShellOpened(), (std::vector<std::string>{address, address, address}));

    // a text that is no address: both items greyed in the edit menu
    frame.ShowText("plain text");
    QTest::keyClick(&frame, Qt::Key_E, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(edit));
    EXPECT_FALSE(ListMenuAction(list->ContextMenu(), ID_OPEN_IN_BROWSER)->isEnabled());
    EXPECT_FALSE(ListMenuAction(list->ContextMenu(), ID_DOWNLOAD_IMAGE)->isEnabled());
    QTest::keyClick(edit, Qt::Key_Escape);
}

// F6 and Shift+F6 go round the three panes; F1 opens the manual.
TEST_F(AccessibilityTest, PanesAndHelpByKeys) {
    CMainFrame& frame = Start("abc");
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame, ACTIVATION_TIMEOUT_MS));
    frame.LeftTree()->setFocus();
    const QWidget* forward[] = {frame.ListView(), frame.SymbolPane(), frame.LeftTree(), frame.ListView()};
    for (const QWidget* next : forward) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
        EXPECT_EQ(QApplication::focusWidget(), next);
    }
    const QWidget* backward[] = {frame.LeftTree(), frame.SymbolPane(), frame.ListView()};
    for (const QWidget* next : backward) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), next);
    }

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    using L = platform::ScriptedDesktopServices::Launched;
    EXPECT_EQ(m_desktop.Launches(), (std::vector<L>{{std::string(MOSAIKON_BIN_DIR) + "/MosaikonHelp", {}}}));
}

} // namespace
