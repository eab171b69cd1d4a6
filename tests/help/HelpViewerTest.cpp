// The help window: its frame and toolbar, back, forward and home, the missing
// context menu, and the two commands a page may send.
#include "help/LeftView.h"
#include "help/SystemSound.h"
#include "tests/help/HelpTest.h"
#include "tests/support/GuiWaits.h"

#include <QAccessible>
#include <QMenuBar>
#include <QSplitter>
#include <QSplitterHandle>
#include <QStatusBar>

using namespace helptest;
using namespace webtest;

namespace {

using HelpViewerTest = HelpTest;

const QString SUBPAGES[] = {
    QStringLiteral("index_setup.html"),      QStringLiteral("index_wizardaddress.html"),
    QStringLiteral("index_wizardmail.html"), QStringLiteral("index_wizardfree.html"),
    QStringLiteral("index_sa.html"),         QStringLiteral("index_ie.html"),
};

TEST_F(HelpViewerTest, FrameAsItOpens) {
    EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("Mosaikonのヘルプ"));
    EXPECT_EQ(m_frame->pos(), QPoint(100, 100));
    EXPECT_EQ(m_frame->size(), QSize(600, 400));
    EXPECT_EQ(m_frame->findChild<QMenuBar*>(), nullptr);
    EXPECT_EQ(m_frame->findChild<QStatusBar*>(), nullptr);
    EXPECT_FALSE(m_frame->windowIcon().isNull());

    // The empty tree is there but hidden; the page view has the whole width
    // and no splitter bar shows.
    ASSERT_NE(m_frame->LeftView(), nullptr);
    EXPECT_EQ(m_frame->LeftView()->topLevelItemCount(), 0);
    EXPECT_FALSE(m_frame->LeftView()->isVisible());
    EXPECT_EQ(View()->width(), m_frame->Splitter()->width());
    for (int i = 0; i < m_frame->Splitter()->count(); ++i)
        EXPECT_FALSE(m_frame->Splitter()->handle(i)->isVisible()) << i;
}

struct ButtonCase {
    int command;
    const char* label; // UTF-8
};

TEST_F(HelpViewerTest, ToolbarButtons) {
    const ButtonCase buttons[] = {
        {help::ID_HELP_BACK, ""}, {help::ID_HELP_FORWARD, ""}, {help::ID_HELP_HOME, "ホーム"}};
    help::CFlatToolBar* bar = m_frame->ToolBar();
    EXPECT_FALSE(bar->isMovable());
    EXPECT_FALSE(bar->isFloatable());
    EXPECT_EQ(bar->iconSize(), QSize(24, 24));
    ASSERT_EQ(bar->ButtonCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        QToolButton* button = bar->Button(i);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->defaultAction(), Command(buttons[i].command));
        EXPECT_EQ(button->text(), QString::fromUtf8(buttons[i].label));
        EXPECT_TRUE(button->autoRaise()); // flat
        EXPECT_EQ(button->size(), bar->Button(0)->size());
        // The picture changes while the mouse is over the button.
        const QIcon icon = button->icon();
        EXPECT_NE(icon.pixmap(24, 24, QIcon::Normal).toImage(), icon.pixmap(24, 24, QIcon::Active).toImage());
    }
    // Only home can be used on the first page.
    EXPECT_FALSE(Command(help::ID_HELP_BACK)->isEnabled());
    EXPECT_FALSE(Command(help::ID_HELP_FORWARD)->isEnabled());
    EXPECT_TRUE(Command(help::ID_HELP_HOME)->isEnabled());
}

TEST_F(HelpViewerTest, HoverShowsTheGreyPicture) {
    QToolButton* home = m_frame->ToolBar()->Button(2);
    const QImage before = home->grab().toImage();
    QTest::mouseMove(home);
    QEnterEvent enter(QPointF(5, 5), home->mapToGlobal(QPointF(5, 5)), home->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(home, &enter);
    ASSERT_TRUE(home->underMouse());
    EXPECT_NE(home->grab().toImage(), before);
}

TEST_F(HelpViewerTest, BackAndForwardFollowTheHistory) {
    struct Step {
        const char* action;
        int button; // -1: follow the link to index_sa.html
        const char* page;
        bool back;
        bool forward;
    };
    const Step steps[] = {
        {"follow a link", -1, "index_sa.html", true, false},
        {"back", 0, "index.html", false, true},
        {"forward", 1, "index_sa.html", true, false},
        {"back again", 0, "index.html", false, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.action);
        const QString page = QString::fromLatin1(s.page);
        if (s.button < 0)
            ASSERT_TRUE(FollowLink(page));
        else
            ASSERT_TRUE(PressAndWait(s.button, page));
        EXPECT_EQ(View()->m_bBackAvailable, s.back);
        EXPECT_EQ(View()->m_bForwardAvailable, s.forward);
        EXPECT_EQ(Command(help::ID_HELP_BACK)->isEnabled(), s.back);
        EXPECT_EQ(Command(help::ID_HELP_FORWARD)->isEnabled(), s.forward);
        EXPECT_TRUE(Command(help::ID_HELP_HOME)->isEnabled());
    }
}

// Without a mouse: the three buttons are named and in the Tab chain, and the
// browsers' keys go back, forward and home from inside the page.
TEST_F(HelpViewerTest, ToolbarByKeys) {
    help::CFlatToolBar* bar = m_frame->ToolBar();
    std::vector<std::string> names;
    for (int i = 0; i < bar->ButtonCount(); ++i) {
        names.push_back(
            QAccessible::queryAccessibleInterface(bar->Button(i))->text(QAccessible::Name).toStdString());
        EXPECT_TRUE(bar->Button(i)->focusPolicy() & Qt::TabFocus) << i;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"戻る", "進む", "ホーム"}));

    m_frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get(), ACTIVATION_TIMEOUT_MS));
    ASSERT_TRUE(FollowLink(QStringLiteral("index_sa.html")));
    struct Step {
        const char* keys;
        int command; // which the keys give
        const char* page;
    };
    const Step steps[] = {
        {"Alt+Left", help::ID_HELP_BACK, "index.html"},
        {"Alt+Right", help::ID_HELP_FORWARD, "index_sa.html"},
        {"Backspace", help::ID_HELP_BACK, "index.html"},
        {"Alt+Right", help::ID_HELP_FORWARD, "index_sa.html"},
        {"Alt+Home", help::ID_HELP_HOME, "index.html"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.keys);
        // the engine tells the history's new state a moment after the page has loaded
        ASSERT_TRUE(QTest::qWaitFor([&] { return Command(step.command)->isEnabled(); }, TIMEOUT_MS));
        // shortcuts answer in the active window only; a loaded machine may have moved it
        m_frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get(), ACTIVATION_TIMEOUT_MS));
        QSignalSpy completed(View(), &RHtmlView::documentComplete);
        QTest::keySequence(InputWidget(*View()), QKeySequence(QString::fromLatin1(step.keys)));
        ASSERT_TRUE(WaitForPage(*View(), completed, QString::fromLatin1(step.page)));
        ASSERT_TRUE(WaitForLayout(*View()));
    }

    // back is on, forward off: Tab goes from back to home, and Space presses it
    EXPECT_TRUE(Command(help::ID_HELP_BACK)->isEnabled());
    EXPECT_FALSE(Command(help::ID_HELP_FORWARD)->isEnabled());
    bar->Button(0)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(bar->Button(0), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), bar->Button(2));
    QTest::keyClick(bar->Button(2), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), bar->Button(0));
    QSignalSpy completed(View(), &RHtmlView::documentComplete);
    QTest::keyClick(bar->Button(0), Qt::Key_Space);
    ASSERT_TRUE(WaitForPage(*View(), completed, QStringLiteral("index_sa.html")));
}

// Ctrl+plus, Ctrl+minus and Ctrl+0 zoom the manual, and the zoom holds on
// the next page.
TEST_F(HelpViewerTest, PagesZoomByKeys) {
    m_frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get(), ACTIVATION_TIMEOUT_MS));
    ExpectZoomByKeys(*View(), InputWidget(*View()));
    EXPECT_DOUBLE_EQ(View()->Browser()->zoomFactor(), 1.0);
    QTest::keySequence(InputWidget(*View()), QKeySequence(QStringLiteral("Ctrl++")));
    ASSERT_TRUE(LoadAndWait(*View(), QStringLiteral("index_sa.html")));
    EXPECT_DOUBLE_EQ(View()->Browser()->zoomFactor(), 1.1);
    EXPECT_LE(std::abs(RunScript(*View(), QStringLiteral("window.innerWidth")).toInt() -
                       qRound(View()->Browser()->width() / 1.1)),
              1);
}

// With assistive technology active, the page is a tree of headings and links
// under the view, not an empty document.
TEST_F(HelpViewerTest, ScreenReadersSeeThePage) {
    QAccessible::setActive(true);
    ASSERT_TRUE(PressAndWait(2, FIRST_PAGE));
    const QString heading = RunScript(*View(), QStringLiteral("document.querySelector('h1, h2').textContent"))
                                .toString()
                                .simplified();
    const QString link = RunScript(*View(), QStringLiteral("document.querySelector('a[href]').textContent"))
                             .toString()
                             .simplified();
    ASSERT_FALSE(heading.isEmpty());
    ASSERT_FALSE(link.isEmpty());
    QStringList found;
    const bool seen = WaitForAccessible(
        *View(), {AccessibleEntry(QAccessible::Heading, heading), AccessibleEntry(QAccessible::Link, link)},
        found);
    QAccessible::setActive(false);
    EXPECT_TRUE(seen) << found.join(QLatin1Char(' ')).left(2000).toStdString();
}

TEST_F(HelpViewerTest, HomeLoadsTheContentsPageFromAnyPage) {
    ASSERT_TRUE(PressAndWait(2, FIRST_PAGE)); // from the contents page itself
    for (const QString& page : SUBPAGES) {
        SCOPED_TRACE(page.toStdString());
        ASSERT_TRUE(FollowLink(page));
        ASSERT_TRUE(PressAndWait(2, FIRST_PAGE));
        // A new step in the history, not a step back: back leads to the subpage.
        EXPECT_TRUE(Command(help::ID_HELP_BACK)->isEnabled());
        EXPECT_FALSE(Command(help::ID_HELP_FORWARD)->isEnabled());
        ASSERT_TRUE(WaitForLayout(*View()));
    }
    ASSERT_TRUE(PressAndWait(0, SUBPAGES[std::size(SUBPAGES) - 1]));
}

TEST_F(HelpViewerTest, RightClickShowsNoMenu) {
    EXPECT_TRUE(View()->GetHostFlag(HOST_FLAG_NO_CONTEXT_MENU));
    const QString targets[] = {QStringLiteral("h1"), QStringLiteral("a[href]"), QStringLiteral("img")};
    for (const QString& target : targets) {
        SCOPED_TRACE(target.toStdString());
        QSignalSpy asked(View()->Browser(), &RBrowserControl::contextMenuAsked);
        QTest::mouseClick(InputWidget(*View()), Qt::RightButton, Qt::NoModifier, CentreOf(*View(), target));
        ASSERT_TRUE(asked.wait(TIMEOUT_MS));
        EXPECT_FALSE(asked.first().at(0).toBool());
        EXPECT_EQ(VisibleMenu(), nullptr);
    }
}

struct CommandCase {
    const char* address;
    int beeps;
    bool minimised;
};

TEST_F(HelpViewerTest, PageCommands) {
    const CommandCase cases[] = {
        {"app:Beep", 1, false},    {"APP:Beep", 1, false},        {"APP:Minimise", 0, true},
        {"app:Minimise", 0, true}, {"App:Minimise", 0, true},     {"app:minimise", 0, false},
        {"app:beep", 0, false},    {"app:Minimise%20", 0, false}, {"app:Minimised", 0, false},
        {"app:", 0, false},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.address);
        // A link to the address on the page, clicked as a user would.
        RunScript(*View(), QStringLiteral("window.marker = 'stayed';"
                                          "var a = document.createElement('a'); a.id = 'command';"
                                          "a.href = %1; a.textContent = 'command';"
                                          "a.style = 'position:fixed;left:20px;top:20px;padding:10px;';"
                                          "document.body.appendChild(a);")
                               .arg(JsString(QString::fromLatin1(c.address))));
        QSignalSpy completed(View(), &RHtmlView::documentComplete);
        QSignalSpy done(View(), &RHtmlView::appCommandDone);
        QSignalSpy beeps(&help::CSystemSound::Instance(), &help::CSystemSound::played);
        Click(*View(), QStringLiteral("#command"));
        ASSERT_TRUE(done.wait(TIMEOUT_MS));

        EXPECT_EQ(beeps.size(), c.beeps);
        if (c.beeps > 0) {
            EXPECT_EQ(beeps.first().at(0).toUInt(), help::MB_ICONINFORMATION);
        }
        EXPECT_EQ(m_frame->isMinimized(), c.minimised);
        // The page stays as it was: nothing was loaded.
        EXPECT_TRUE(completed.isEmpty());
        EXPECT_EQ(View()->GetLocationName(), FIRST_PAGE);
        EXPECT_EQ(RunScript(*View(), QStringLiteral("window.marker")).toString(), QStringLiteral("stayed"));
        EXPECT_FALSE(Command(help::ID_HELP_BACK)->isEnabled());

        RunScript(*View(), QStringLiteral("document.getElementById('command').remove();"));
        if (m_frame->isMinimized()) {
            m_frame->showNormal();
            ASSERT_TRUE(WaitForLayout(*View()));
        }
    }
}

} // namespace
