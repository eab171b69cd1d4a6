// RHtmlView on the real engine: pages from the program's resources, "app:"
// commands as the pages send them, the site's answers (context menu, script
// message boxes) and option changes.
#include "htmlhost/ResourcePages.h"
#include "tests/htmlhost/EchoView.h"
#include "tests/htmlhost/WebTest.h"
#include "tests/support/AccessKeys.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace webtest;

namespace {

// Drives a real view through small test pages and checks what comes out of it as signals, script
// values and visible windows. Each test gets a new CEchoView showing send.html. Page script or
// real input makes the page navigate to an "app:" address; the view intercepts it and emits the
// command signal, which the tests catch with a spy. Spies are made before the action they watch,
// since the signal may come while a helper is still running its event loop.
class RHtmlViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_view = std::make_unique<CEchoView>();
        ASSERT_TRUE(m_view->Create());
        m_view->resize(529, 320);
        m_view->show();
        // Set before the page is loaded, because changing the flags reloads the page and would
        // call for another wait.
        m_view->SetHostFlags(HOST_FLAG_NO_CONTEXT_MENU);
        ASSERT_TRUE(LoadAndWait(*m_view, QStringLiteral("send.html")));
    }

    // Runs page script that navigates to an "app:" address and waits for the
    // command it gives.
    std::string CommandOf(const QString& script) {
        QSignalSpy commands(m_view.get(), &CEchoView::command);
        RunScript(*m_view, script);
        // The command may already have come while RunScript waited for its result. A spy's wait()
        // looks only for a further signal, so it is called only when nothing is there yet.
        if (commands.isEmpty() && !commands.wait(TIMEOUT_MS)) {
            ADD_FAILURE() << "no command from " << script.toStdString();
            return "<none>";
        }
        // One script must give exactly one command; a second would mean the navigation was
        // dispatched twice.
        EXPECT_EQ(commands.size(), 1) << "commands from " << script.toStdString();
        return commands.first().at(0).toByteArray().toStdString();
    }

    // Types text into the page's field by script and presses its send button.
    std::string Send(const QString& typed) {
        return CommandOf(QStringLiteral("document.getElementById('field').value = %1;"
                                        "document.getElementById('send').click();")
                             .arg(JsString(typed)));
    }

    std::unique_ptr<CEchoView> m_view;
};

struct TypedCase {
    const char* typed; // UTF-8, as the user typed it
    std::string command; // CP932, as the dispatcher gets it
};

// A typed space reaches the dispatcher as %20, and so does a typed %20: the two cannot be told
// apart there. Other characters arrive as typed, in CP932 where they have a form in it, and line
// breaks are lost.
TEST_F(RHtmlViewTest, TypedTextReachesTheDispatcherAsPageText) {
    const TypedCase cases[] = {
        {"", "echo:"},
        {"a b", "echo:a%20b"},
        {"%20", "echo:%20"},
        {"%", "echo:%"},
        {"100%", "echo:100%"},
        {"%41", "echo:%41"},
        {"#", "echo:#"},
        {"?", "echo:?"},
        {"a#b?c=d&e+f", "echo:a#b?c=d&e+f"},
        {"ab  ", "echo:ab%20%20"},
        {"  ab", "echo:%20%20ab"},
        {"日本語", "echo:\x93\xfa\x96\x7b\x8c\xea"},
        {"ｱｲｳ", "echo:\xb1\xb2\xb3"},
        {"\\r\\n", "echo:\\r\\n"},
        {"a\nb\r\nc", "echo:abc"},
        {"~\\;:/", "echo:~\\;:/"},
        {"😀", "echo:\xf0\x9f\x98\x80"},
    };
    for (const TypedCase& c : cases)
        EXPECT_EQ(Send(QString::fromUtf8(c.typed)), c.command) << "typed: " << c.typed;
    // The page stayed: no command navigation was loaded.
    EXPECT_EQ(RunScript(*m_view, QStringLiteral("window.marker")).toString(), QStringLiteral("loaded"));
    EXPECT_EQ(m_view->GetLocationName(), QStringLiteral("send.html"));
}

// Goes through Qt's key and mouse events, not script, so focus and the button's position count as
// well. In "a b%20" the space turns into %20 and the typed %20 stays, giving a%20b%20.
TEST_F(RHtmlViewTest, RealKeysAndMouse) {
    RunScript(*m_view, QStringLiteral("document.getElementById('field').focus();"));
    QTest::keyClicks(InputWidget(*m_view), QStringLiteral("a b%20"));
    QSignalSpy commands(m_view.get(), &CEchoView::command);
    Click(*m_view, QStringLiteral("#send"));
    ASSERT_TRUE(Arrived(commands));
    EXPECT_EQ(commands.first().at(0).toByteArray().toStdString(), "echo:a%20b%20");
}

struct PrefixCase {
    const char* address;
    std::string command;
};

TEST_F(RHtmlViewTest, PrefixInAnyCaseIsCancelledAndDispatched) {
    // Watches over all the cases together. It is made after SetUp has waited for send.html, so any
    // entry in it would be a page loaded by a command.
    QSignalSpy completed(m_view.get(), &RHtmlView::documentComplete);
    const PrefixCase cases[] = {
        {"app:echo:x", "echo:x"},
        {"APP:echo:x", "echo:x"},
        {"App:echo:x", "echo:x"},
        {"app:", ""},
    };
    for (const PrefixCase& c : cases)
        EXPECT_EQ(CommandOf(QStringLiteral("navigate(%1);").arg(JsString(QString::fromLatin1(c.address)))),
                  c.command)
            << c.address;
    EXPECT_EQ(RunScript(*m_view, QStringLiteral("window.marker")).toString(), QStringLiteral("loaded"));
    EXPECT_TRUE(completed.isEmpty()); // nothing was loaded
    EXPECT_EQ(m_view->GetLocationName(), QStringLiteral("send.html"));
}

// undefined, false and null are what alert, confirm and prompt return to a script when dismissed.
// That the command arrives at all shows that the script ran on past the boxes.
TEST_F(RHtmlViewTest, ScriptMessageBoxesShowNothingAndTheScriptGoesOn) {
    ASSERT_TRUE(LoadAndWait(*m_view, QStringLiteral("dialogs.html")));
    QSignalSpy commands(m_view.get(), &CEchoView::command);
    Click(*m_view, QStringLiteral("#ask"));
    ASSERT_TRUE(Arrived(commands));
    EXPECT_EQ(commands.first().at(0).toByteArray().toStdString(), "echo:undefined,false,null");
    EXPECT_EQ(VisibleDialog(), nullptr);
}

struct MenuCase {
    uint32_t flags;
    bool menuShown;
};

TEST_F(RHtmlViewTest, ContextMenuFollowsFlag0x2) {
    // Off, on and off again, so the change is tested both ways. The first case repeats the flags
    // from SetUp and still waits for a load: SetHostFlags has to reload the page even when the
    // value stays the same.
    const MenuCase cases[] = {
        {HOST_FLAG_NO_CONTEXT_MENU, false}, {0, true}, {HOST_FLAG_NO_CONTEXT_MENU, false}};
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.flags);
        QSignalSpy completed(m_view.get(), &RHtmlView::documentComplete);
        m_view->SetHostFlags(c.flags);
        ASSERT_TRUE(WaitForPage(*m_view, completed, QStringLiteral("send.html")));
        EXPECT_EQ(m_view->GetHostFlags(), c.flags);

        QSignalSpy asked(m_view->Browser(), &RBrowserControl::contextMenuAsked);
        QTest::mouseClick(InputWidget(*m_view), Qt::RightButton, Qt::NoModifier, QPoint(300, 200));
        // The signal comes whether or not a menu is shown, and carries which it was. Waiting for
        // it means that a missing menu is judged after the right click was handled, not before.
        ASSERT_TRUE(Arrived(asked));
        EXPECT_EQ(asked.first().at(0).toBool(), c.menuShown);
        QMenu* menu = VisibleMenu();
        EXPECT_EQ(menu != nullptr, c.menuShown);
        if (menu) {
            EXPECT_FALSE(menu->actions().isEmpty());
            // each access key leads to one item
            EXPECT_EQ(access_keys::SharedKeys(menu->actions()), std::vector<std::string>{});
            // Left open, this menu would be found by VisibleMenu in the next case, which expects
            // none.
            menu->close();
        }
    }
}

TEST_F(RHtmlViewTest, ChangingAnOptionReloadsThePage) {
    // Only a fresh run of the page's script puts the marker back to 'loaded', so the check at the
    // end proves a true reload. The flags are compared whole to show that setting one bit keeps
    // the other.
    RunScript(*m_view, QStringLiteral("window.marker = 'changed';"));
    QSignalSpy completed(m_view.get(), &RHtmlView::documentComplete);
    m_view->SetHostFlag(HOST_FLAG_DIALOG, true);
    ASSERT_TRUE(WaitForPage(*m_view, completed, QStringLiteral("send.html")));
    EXPECT_EQ(m_view->GetHostFlags(), HOST_FLAG_DIALOG | HOST_FLAG_NO_CONTEXT_MENU);
    EXPECT_EQ(RunScript(*m_view, QStringLiteral("window.marker")).toString(), QStringLiteral("loaded"));
}

TEST_F(RHtmlViewTest, ResourceNamesIgnoreCase) {
    // A page name in other letters, and a link and a picture named so inside it.
    ASSERT_TRUE(LoadAndWait(*m_view, QStringLiteral("LOAD.Html"), QStringLiteral("load.html")));
    QSignalSpy completed(m_view.get(), &RHtmlView::documentComplete);
    Click(*m_view, QStringLiteral("#next"));
    ASSERT_TRUE(WaitForPage(*m_view, completed, QStringLiteral("send.html")));
    EXPECT_TRUE(
        RunScript(*m_view, QStringLiteral("document.getElementById('pic').naturalWidth > 0")).toBool());
    // A name the program does not hold: the browser's error page.
    completed.clear();
    // The load is reported as failed at once, yet documentComplete still comes, with the address
    // that was asked for, while the location name stays empty.
    EXPECT_FALSE(m_view->LoadFromResource(QStringLiteral("missing.html")));
    ASSERT_TRUE(Arrived(completed));
    EXPECT_EQ(completed.first().at(0).toUrl(), htmlhost::ResourceAddress(QStringLiteral("missing.html")));
    EXPECT_TRUE(m_view->GetLocationName().isEmpty());
}

// The file on disk is a real picture, so its refusal is due to where it lies and not to a missing
// file. The data: address likewise holds a whole picture. Each outcome comes back as a command
// from the page's tryPicture.
TEST_F(RHtmlViewTest, OnlyTheProgramsResourcesLoad) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("pic.svg")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>");
    file.close();

    ASSERT_TRUE(LoadAndWait(*m_view, QStringLiteral("load.html")));
    const struct {
        QString src;
        std::string outcome;
    } cases[] = {
        {QStringLiteral("pic.svg"), "echo:loaded"},
        {QStringLiteral("Pic.Svg"), "echo:loaded"},
        {QStringLiteral("nothing.svg"), "echo:refused"},
        {QUrl::fromLocalFile(file.fileName()).toString(), "echo:refused"},
        {QStringLiteral("http://127.0.0.1:9/pic.svg"), "echo:refused"},
        {QStringLiteral(
             "data:image/svg+xml,%3Csvg xmlns='http://www.w3.org/2000/svg' width='4' height='4'/%3E"),
         "echo:refused"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommandOf(QStringLiteral("tryPicture(%1);").arg(JsString(c.src))), c.outcome)
            << c.src.toStdString();
}

} // namespace
