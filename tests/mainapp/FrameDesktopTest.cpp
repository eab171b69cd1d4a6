// The main window as a desktop user meets it: no menu of Qt's own, a hand-over
// that brings an open dialog to the front, history labels shown whole, and
// texts typed or dropped.
#include "tests/mainapp/MainAppTestSupport.h"

#include "app/Commands.h"
#include "app/MosaikonTexts.h"
#include "mainapp/TextInputDialog.h"
#include "platform/qt/DroppedText.h"
#include "tests/support/GuiWaits.h"

#include <QContextMenuEvent>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <functional>

using namespace mainapp_test;
using namespace mosaikon;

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
    frame.OnTextMessage(QByteArray("A"), false);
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

namespace {

// Keys as an input method delivers them: the text of a whole word at once.
void TypeText(QWidget* field, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(field, &press);
}

TEST_F(FrameDesktopTest, TypedTextBecomesAHistoryItemAsAPasteWould) {
    CMainFrame& frame = Start();
    QAction* input = frame.CommandAction(mosaikon::ID_EDIT_INPUT);
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->statusTip(), QStringLiteral("テキストを入力してQRコードを表示"));
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "キャンセル");
        frame.activateWindow(); // back from the last dialog
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame, ACTIVATION_TIMEOUT_MS));
        QString title;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<mosaikon::CTextInputDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            title = dialog->windowTitle();
            TypeText(dialog->Field(), QStringLiteral("こんにちは"));
            QTest::keyClick(dialog->Field(), Qt::Key_Return); // a line break, not OK
            TypeText(dialog->Field(), QStringLiteral("世界"));
            const auto buttons = dialog->findChildren<QPushButton*>();
            for (QPushButton* b : buttons)
                if (b->text() == (ok ? QStringLiteral("OK") : QStringLiteral("キャンセル"))) b->click();
        });
        QTest::keyClick(&frame, Qt::Key_I, Qt::ControlModifier);
        EXPECT_EQ(title, QStringLiteral("テキストの入力"));
    }
    EXPECT_EQ(HistoryTexts(frame), std::vector<std::string>{Sjis("こんにちは\n世界")});
    EXPECT_EQ(ListTexts(frame), std::vector<std::string>{Sjis("こんにちは\n世界")});
    EXPECT_TRUE(frame.SymbolState().HasSymbol());
}

// The dialog opens with the current text selected, shows the symbol of what
// is typed as it is typed (read back by zxing-cpp), says when a text is too
// long, confirms on Ctrl+Enter, and makes a history item only for a text
// that differs.
TEST_F(FrameDesktopTest, TypedTextStartsFromTheCurrentOneWithItsSymbolLive) {
    CMainFrame& frame = Start(Sjis("前のテキスト"));
    // Opens the dialog with Ctrl+I and runs steps in it; cancels it if they leave it open.
    const auto inDialog = [&](const std::function<void(CTextInputDialog&)>& steps) {
        frame.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame, ACTIVATION_TIMEOUT_MS));
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<CTextInputDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            ran = true;
            steps(*dialog);
            if (dialog->isVisible()) dialog->reject();
        });
        QTest::keyClick(&frame, Qt::Key_I, Qt::ControlModifier);
        ASSERT_TRUE(ran);
    };
    const auto shownSymbol = [](CTextInputDialog& dialog) -> std::optional<std::string> {
        if (!dialog.PreviewPane()->isVisible()) return std::nullopt;
        return DecodeGrab(dialog.PreviewPane()->View()->grab().toImage());
    };

    inDialog([&](CTextInputDialog& dialog) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_EQ(dialog.Field()->toPlainText(), QStringLiteral("前のテキスト"));
        EXPECT_EQ(dialog.Field()->textCursor().selectedText(), QStringLiteral("前のテキスト"));
        EXPECT_TRUE(dialog.Field()->hasFocus());
        EXPECT_EQ(shownSymbol(dialog), Sjis("前のテキスト"));
        TypeText(dialog.Field(), QStringLiteral("新しい")); // replaces the selection
        EXPECT_EQ(shownSymbol(dialog), Sjis("新しい"));
        QTest::keyClick(dialog.Field(), Qt::Key_Return); // a line break, not OK
        TypeText(dialog.Field(), QStringLiteral("2行目"));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(shownSymbol(dialog), Sjis("新しい\n2行目"));
        EXPECT_FALSE(dialog.Notice()->isVisible());
        QTest::keyClick(dialog.Field(), Qt::Key_Return, Qt::ControlModifier);
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(HistoryTexts(frame), (std::vector<std::string>{Sjis("前のテキスト"), Sjis("新しい\n2行目")}));
    EXPECT_EQ(ListTexts(frame), std::vector<std::string>{Sjis("新しい\n2行目")});

    // confirmed unchanged (with the keypad's Enter): no new item
    inDialog([&](CTextInputDialog& dialog) {
        EXPECT_EQ(dialog.Field()->toPlainText(), QStringLiteral("新しい\n2行目"));
        QTest::keyClick(dialog.Field(), Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(HistoryTexts(frame).size(), 2u);

    // too long for any symbol: the notice instead of a symbol
    inDialog([&](CTextInputDialog& dialog) {
        dialog.Field()->setPlainText(QString(7100, QLatin1Char('7')));
        EXPECT_FALSE(dialog.PreviewPane()->isVisible());
        EXPECT_TRUE(dialog.Notice()->isVisible());
        EXPECT_EQ(dialog.Notice()->text(), QString::fromUtf8(TEXT_TOO_LONG_MESSAGE));
        dialog.Field()->setPlainText(QStringLiteral("12345"));
        EXPECT_FALSE(dialog.Notice()->isVisible());
        EXPECT_EQ(shownSymbol(dialog), std::string("12345"));
        // cancelled: nothing changes
    });
    EXPECT_EQ(HistoryTexts(frame).size(), 2u);
    EXPECT_EQ(ListTexts(frame), std::vector<std::string>{Sjis("新しい\n2行目")});
}

TEST_F(FrameDesktopTest, DroppedTextOrTextFileBecomesAHistoryItem) {
    CMainFrame& frame = Start();
    const QString dir = m_dir.path();
    const auto file = [&](const char* name, const std::string& bytes) {
        QFile f(dir + QLatin1Char('/') + QString::fromUtf8(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return QUrl::fromLocalFile(f.fileName());
    };
    const QUrl sjis = file("sjis.txt", Sjis("ﾎｱ")); // CE B1: valid UTF-8 (α), yet CP932
    const QUrl utf8 = file("utf8.txt", "日本語\n2行目");
    const QUrl bom = file("bom.txt", "\xEF\xBB\xBF"
                                     "abc");
    const QUrl outside = file("outside.txt", "\xE2\x82\xAC 5"); // "€ 5": kept as UTF-8
    const QUrl emoji = file("emoji.txt", "I \xF0\x9F\x98\x80 QR"); // a four-byte character only
    const QUrl big = file("big.txt", std::string(platform::MAX_DROPPED_FILE_SIZE + 1, 'a'));
    // a picture: its bytes before the first zero would make "臼NG" a text
    const QUrl png = file("image.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20));
    const QUrl noZero = file("data.bin", "\x80\xA0\xFD\xFF abc"); // no CP932 character, no UTF-8
    const QUrl badPair = file("half.txt", "\x81"); // a lead byte without its second byte
    const struct {
        const char* name;
        QString text;
        QList<QUrl> urls;
        std::optional<std::string> item;
        const char* refusal = nullptr; // the status bar's words when refused, if checked
    } cases[] = {
        {"text", QStringLiteral("ドロップ"), {}, Sjis("ドロップ")},
        {"CP932 file", {}, {sjis}, Sjis("ﾎｱ")},
        {"UTF-8 file", {}, {utf8}, Sjis("日本語\n2行目")},
        {"UTF-8 file with a byte-order mark", {}, {bom}, std::string("abc")},
        {"UTF-8 file CP932 cannot hold", {}, {outside}, std::string("\xE2\x82\xAC 5")},
        {"UTF-8 file with an emoji only", {}, {emoji}, std::string("I \xF0\x9F\x98\x80 QR")},
        {"file manager's drag: the file, not its name", sjis.toLocalFile(), {sjis}, Sjis("ﾎｱ")},
        {"a link from a browser",
         QStringLiteral("https://example.jp/"),
         {QUrl(QStringLiteral("https://example.jp/"))},
         std::string("https://example.jp/")},
        {"too large a file", {}, {big}, std::nullopt},
        {"two files", {}, {sjis, utf8}, std::nullopt},
        {"a folder", {}, {QUrl::fromLocalFile(dir)}, std::nullopt},
        {"a PNG file", {}, {png}, std::nullopt, "image.png はテキストファイルではありません。"},
        {"bytes of no encoding", {}, {noZero}, std::nullopt, "data.bin はテキストファイルではありません。"},
        {"a cut CP932 character", {}, {badPair}, std::nullopt, "half.txt はテキストファイルではありません。"},
    };
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QMimeData data;
        if (!c.urls.isEmpty()) data.setUrls(c.urls);
        if (!c.text.isNull()) data.setText(c.text);
        const QPoint at = frame.SymbolView()->mapTo(&frame, frame.SymbolView()->rect().center());
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(&frame, &enter);
        EXPECT_TRUE(enter.isAccepted());
        frame.statusBar()->clearMessage();
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(&frame, &drop);
        if (c.item) expected.push_back(*c.item);
        EXPECT_EQ(HistoryTexts(frame), expected);
        // a refused drop says why
        EXPECT_EQ(frame.statusBar()->currentMessage().isEmpty(), c.item.has_value());
        if (c.refusal) {
            EXPECT_EQ(frame.statusBar()->currentMessage(), QString::fromUtf8(c.refusal));
        }
    }
}

} // namespace
