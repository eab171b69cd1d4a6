// The main window as a desktop user meets it: no menu of Qt's own, a hand-over
// that brings an open dialog to the front.
#include "MainAppTestSupport.h"

#include <QContextMenuEvent>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

using namespace mainapp_test;

namespace {

class FrameDesktopTest : public FrameFixture {};

bool AnyMenuShown() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMenu*>(w) && w->isVisible()) return true;
    return false;
}

TEST_F(FrameDesktopTest, RightClickOnToolbarOrMenuBarOpensNoMenu) {
    CMainFrame& frame = Start();
    for (QWidget* target :
         {static_cast<QWidget*>(frame.findChild<QToolBar*>()), static_cast<QWidget*>(frame.menuBar())}) {
        SCOPED_TRACE(target->metaObject()->className());
        const QPoint at(target->width() - 3, target->height() / 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &event);
        QApplication::processEvents();
        EXPECT_FALSE(AnyMenuShown());
    }
    EXPECT_TRUE(frame.findChild<QToolBar*>()->isVisible());
}

// Records which of the watched windows was raised last.
class RaiseRecorder : public QObject {
public:
    QObject* last = nullptr;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ZOrderChange) last = watched;
        return false;
    }
};

TEST_F(FrameDesktopTest, HandOverBringsTheOpenDialogToTheFront) {
    CMainFrame& frame = Start();
    QDialog dialog(&frame);
    dialog.setModal(true);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    RaiseRecorder raised;
    frame.installEventFilter(&raised);
    dialog.installEventFilter(&raised);
    frame.OnTextMessage(QByteArray("A"));
    frame.ActivateFromOutside();
    EXPECT_EQ(raised.last, &dialog) << "the frame was raised over its open dialog";
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; }, 2000));
    dialog.reject();
}

} // namespace
