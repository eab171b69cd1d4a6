// Texts that appear on their own are told to assistive technology as they
// appear: the events the program sends, as a screen reader's bridge gets
// them. Runs on the X server (the offscreen platform has no accessibility).
#include "tests/mainapp/MainAppTestSupport.h"

#include "app/MosaikonTexts.h"
#include "tests/support/GuiWaits.h"

#include <QAccessible>
#include <QLabel>
#include <QStatusBar>

#include <string>
#include <vector>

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

using AnnouncementTest = FrameFixture;

// What assistive technology is told: every event with the name its object
// gives at that moment.
struct ToldEvent {
    QObject* object;
    QAccessible::Event type;
    std::string name;
    QAccessible::Role role;
};
std::vector<ToldEvent>& Told() {
    static std::vector<ToldEvent> told;
    return told;
}
void RecordEvent(QAccessibleEvent* event) {
    QAccessibleInterface* face = event->accessibleInterface();
    Told().push_back({event->object(), event->type(), face ? face->text(QAccessible::Name).toStdString() : "",
                      face ? face->role() : QAccessible::NoRole});
}

// The alerts told since the last call, as the names they carried.
std::vector<std::string> Alerts() {
    std::vector<std::string> names;
    for (const ToldEvent& e : Told())
        if (e.type == QAccessible::Alert) names.push_back(e.name);
    Told().clear();
    return names;
}

// The notices about the symbol and the copy's confirmation are told as
// alerts of notifications that carry the text, once when they appear.
TEST_F(AnnouncementTest, NoticesAndCopyAreAnnounced) {
    QAccessible::installUpdateHandler(RecordEvent);
    // the bridge turns on once it has found the accessibility bus
    ASSERT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000))
        << "no AT-SPI bus (run through with_atspi.sh on an X server)";
    // room for the symbols, until the window is made small below
    WriteIni("[Setting]\nWinPosX=0\nWinPosY=0\nWinWidth=900\nWinHeight=800\n");
    CMainFrame& frame = Start();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame, ACTIVATION_TIMEOUT_MS));
    Told().clear();

    const std::string utf8 = "\xF0\x9F\x98\x80 smile"; // outside CP932
    frame.ShowText(utf8, true);
    const std::string utf8Notice = frame.SymbolNotice()->text().toStdString();
    ASSERT_FALSE(utf8Notice.empty());
    EXPECT_EQ(Alerts(), std::vector<std::string>{utf8Notice});
    EXPECT_EQ(AccessibleRole(frame.SymbolNotice()), QAccessible::Notification);

    frame.ShowText("abc"); // no notice: nothing to tell
    EXPECT_EQ(Alerts(), std::vector<std::string>{});

    frame.resize(300, 250); // too small a pane: the symbol is drawn larger and scrolls
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.SymbolPane()->IsEnlarged(); }, 5000));
    EXPECT_EQ(Alerts(), std::vector<std::string>{ENLARGED_SYMBOL_NOTICE});
    frame.ShowText("abd"); // the same notice again: said once
    ASSERT_TRUE(frame.SymbolPane()->IsEnlarged());
    EXPECT_EQ(Alerts(), std::vector<std::string>{});

    frame.ShowText("copy me");
    Told().clear();
    QTest::keyClick(&frame, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(frame.statusBar()->currentMessage().toStdString(), SYMBOL_COPIED_MESSAGE);
    EXPECT_EQ(Alerts(), std::vector<std::string>{SYMBOL_COPIED_MESSAGE});
    EXPECT_EQ(AccessibleText(frame.statusBar(), QAccessible::Name), SYMBOL_COPIED_MESSAGE);
    frame.statusBar()->clearMessage();
    EXPECT_EQ(AccessibleText(frame.statusBar(), QAccessible::Name), STATUS_BAR_NAME);

    QAccessible::installUpdateHandler(nullptr);
}

} // namespace
