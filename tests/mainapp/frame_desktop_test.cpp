// The main window as a desktop user meets it: no menu of Qt's own, a hand-over
// that brings an open dialog to the front, history labels shown whole.
#include "MainAppTestSupport.h"

#include <QContextMenuEvent>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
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

namespace {

TEST_F(FrameDesktopTest, HistoryLabelsAreWholeAndScrollSideways) {
    CMainFrame& frame = Start();
    const QString label =
        QStringLiteral("https://www.example.jp/") + QString(60, QChar(u'長')) + QStringLiteral("/end.html");
    frame.ShowText(Sjis(label.toUtf8().constData()));
    CLeftTree* tree = frame.LeftTree();
    QTreeWidgetItem* item = tree->RootItem()->child(0);
    ASSERT_NE(item, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(item->text(0), label);
    EXPECT_EQ(item->toolTip(0), label);
    // drawn whole: wider than the pane, and the scroll bar reaches its end
    const QRect drawn = tree->visualItemRect(item);
    EXPECT_GT(drawn.width(), tree->viewport()->width());
    EXPECT_GE(tree->columnWidth(0), tree->fontMetrics().horizontalAdvance(label));
    QScrollBar* bar = tree->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    QApplication::processEvents();
    const QRect scrolled = tree->visualItemRect(item);
    EXPECT_LT(scrolled.left(), 0);
    EXPECT_LE(scrolled.right(), tree->viewport()->width()); // the label's end is on screen
}

} // namespace
