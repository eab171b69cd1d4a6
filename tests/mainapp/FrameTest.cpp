// The main window driven as a user drives it: start-up with and without a
// text, the history tree, the list, the symbol view (grabbed and decoded by
// zxing-cpp), paste, save, the commands and their enable rules.
#include "tests/mainapp/MainAppTestSupport.h"

#include "app/Commands.h"
#include "app/MosaikonTexts.h"
#include "app/SymbolState.h"
#include "image/MonoBitmap.h"
#include "mainapp/FixedSplitterWnd.h"
#include "platform/qt/LockIndicators.h"
#include "tests/support/AccessKeys.h"
#include "tests/support/CallerTrace.h"
#include "tests/support/GuiWaits.h"
#include "tests/support/QrReference.h"

#include <cstring>

#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include <fstream>
#include <iterator>
#include <source_location>

using namespace mainapp_test;
using namespace mosaikon;

namespace {

std::vector<uint8_t> ReadFile(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void ClickItem(QTreeWidget* view, QTreeWidgetItem* item, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(view->viewport(), button, {}, view->visualItemRect(item).center());
}

class FrameTest : public FrameFixture {
protected:
    // The grabbed view holds, at its top-left, the symbol scaled with the
    // shared scaling to the largest square that fits, and nothing else.
    void ExpectSymbolDrawn(const std::string& text, SourceLocation caller = SourceLocation::current()) {
        const CallerTrace trace(caller);
        const app::CSymbolState& state = Frame().SymbolState();
        ASSERT_TRUE(state.HasSymbol());
        const QImage grab = GrabSymbolView();
        const int side = std::min(grab.width(), grab.height());
        const image::MonoImage expected = image::ScaleNearest(state.SymbolImage(), side);
        const QRgb background = Frame().SymbolView()->palette().color(QPalette::Window).rgb();
        int wrong = 0;
        for (int y = 0; y < grab.height(); ++y)
            for (int x = 0; x < grab.width(); ++x) {
                const QRgb want = (x < side && y < side)
                                      ? (expected.IsBlack(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255))
                                      : background;
                wrong += (grab.pixel(x, y) & 0xFFFFFF) != (want & 0xFFFFFF);
            }
        EXPECT_EQ(wrong, 0) << "view " << grab.width() << "x" << grab.height();
        EXPECT_EQ(DecodeGrab(grab.copy(0, 0, side, side)), text);
    }
    // No symbol: the window background with, at most, the view's light
    // notice (which names the reason) and no dark module anywhere.
    void ExpectBlankView(const char* notice, SourceLocation caller = SourceLocation::current()) {
        const CallerTrace trace(caller);
        EXPECT_EQ(Frame().SymbolView()->Notice().toStdString(), notice);
        const QImage grab = GrabSymbolView();
        const QRgb background = Frame().SymbolView()->palette().color(QPalette::Window).rgb();
        const QColor light = Frame().SymbolView()->palette().color(QPalette::PlaceholderText);
        int other = 0, dark = 0;
        for (int y = 0; y < grab.height(); ++y)
            for (int x = 0; x < grab.width(); ++x) {
                other += (grab.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF);
                dark += qGray(grab.pixel(x, y)) < qGray(light.rgb()) - 8;
            }
        EXPECT_GT(other, 0) << "the notice is not drawn";
        EXPECT_EQ(dark, 0) << "something darker than the notice is drawn";
    }
    bool SaveEnabled() { return Frame().CommandAction(ID_FILE_SAVE_AS)->isEnabled(); }
};

TEST_F(FrameTest, StartWithoutTextShowsOnlyTheRoot) {
    CMainFrame& frame = Start();
    ASSERT_EQ(frame.LeftTree()->topLevelItemCount(), 1);
    EXPECT_EQ(frame.LeftTree()->RootItem()->text(0), QStringLiteral("無題"));
    EXPECT_EQ(frame.LeftTree()->RootItem()->childCount(), 0);
    // closed folder, open folder while selected
    const QIcon rootIcon = frame.LeftTree()->RootItem()->icon(0);
    EXPECT_NE(rootIcon.pixmap(16, 16, QIcon::Selected).toImage(),
              rootIcon.pixmap(16, 16, QIcon::Normal).toImage());
    EXPECT_EQ(frame.ListView()->topLevelItemCount(), 0);
    EXPECT_FALSE(SaveEnabled());
    EXPECT_FALSE(frame.SymbolState().HasText());
    ExpectBlankView(mosaikon::EMPTY_VIEW_HINT);
    const QImage header = frame.ViewHeader()->grab().toImage();
    EXPECT_EQ(header.height(), 20);
    EXPECT_EQ(QColor(header.pixel(header.width() / 2, 10)), QColor(212, 208, 200));
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Mosaikon"));
}

TEST_F(FrameTest, StartWithTextShowsItAsTheFirstHistoryItem) {
    for (const char* utf8 : {"A", "日本語のテキスト", "http://example.com/?q=ＱＲコード"}) {
        SCOPED_TRACE(utf8);
        const std::string text = Sjis(utf8);
        CMainFrame& frame = Start(text);
        EXPECT_EQ(HistoryTexts(frame), std::vector<std::string>{text});
        QTreeWidgetItem* item = frame.LeftTree()->RootItem()->child(0);
        EXPECT_EQ(item->text(0), QString::fromUtf8(utf8)); // shown converted back
        EXPECT_EQ(frame.LeftTree()->currentItem(), item);
        EXPECT_TRUE(frame.LeftTree()->RootItem()->isExpanded());
        EXPECT_EQ(ListTexts(frame), std::vector<std::string>{text});
        EXPECT_TRUE(frame.ListView()->topLevelItem(0)->isSelected());
        EXPECT_TRUE(SaveEnabled());
        ExpectSymbolDrawn(text);
        m_app.reset();
    }
}

TEST_F(FrameTest, LongTextsAreShownCutButKeptWhole) {
    const QString ellipsis(QChar(0x2026));
    const std::string a1000(1000, 'a');
    std::string kana1000, kana1001;
    for (int i = 0; i < 1000; ++i) kana1000 += Sjis("あ");
    kana1001 = kana1000 + Sjis("い");
    std::string huge(1 << 20, 'x');
    huge.replace(999, 2, Sjis("字")); // a double-byte character across the cut
    struct Case {
        std::string text;
        QString shown;
    } cases[] = {
        {a1000, QString(1000, QLatin1Char('a'))},
        {a1000 + "b", QString(1000, QLatin1Char('a')) + ellipsis},
        {kana1000, QString(1000, QChar(0x3042))},
        {kana1001, QString(1000, QChar(0x3042)) + ellipsis},
        {huge, QString(999, QLatin1Char('x')) + QChar(0x5B57) + ellipsis},
    };
    CMainFrame& frame = Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size());
        frame.ShowText(c.text);
        QTreeWidgetItem* item = frame.LeftTree()->currentItem();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(0), c.shown);
        EXPECT_EQ(item->toolTip(0), c.shown);
        EXPECT_EQ(ItemText(item), c.text); // the whole text for encoding and saving
        QTreeWidgetItem* row = frame.ListView()->topLevelItem(0);
        EXPECT_EQ(row->text(0), c.shown);
        EXPECT_EQ(row->toolTip(0), c.shown);
        EXPECT_EQ(ListTexts(frame), std::vector<std::string>{c.text});
    }
    // A click on a cut item puts the whole text into the list again.
    QTreeWidgetItem* kanaItem = frame.LeftTree()->RootItem()->child(3);
    frame.LeftTree()->scrollToItem(kanaItem);
    ClickItem(frame.LeftTree(), kanaItem);
    EXPECT_EQ(ListTexts(frame), std::vector<std::string>{kana1001});
    EXPECT_EQ(frame.ListView()->topLevelItem(0)->text(0), QString(1000, QChar(0x3042)) + ellipsis);
}

TEST_F(FrameTest, DefaultPaneSizesWithoutSettingsFile) {
    CMainFrame& frame = Start();
    EXPECT_EQ(frame.geometry(), QRect(150, 150, 360, 300));
    EXPECT_EQ(frame.LeftTree()->width(), 100);
    EXPECT_EQ(frame.ListView()->height(), 100);
    EXPECT_EQ(frame.ViewHeader()->height(), 20);
    EXPECT_EQ(frame.LowerSplitter()->handleWidth(), 3);
    // the list's one column is as wide as the pane was made: 360 - 100 - 30
    EXPECT_EQ(frame.ListView()->headerItem()->text(0), QStringLiteral("テキスト"));
    EXPECT_EQ(frame.ListView()->header()->sectionSize(0), 230);
}

TEST_F(FrameTest, HistoryTreeAndListClicks) {
    const std::string a = Sjis("最初のテキスト"), b = Sjis("二番目"), c = Sjis("三番目");
    CMainFrame& frame = Start(a);
    frame.ShowText(b);
    frame.ShowText(b); // the same text twice gives two items
    frame.ShowText(c);
    const std::vector<std::string> history{a, b, b, c};
    EXPECT_EQ(HistoryTexts(frame), history);
    EXPECT_EQ(ListTexts(frame), std::vector<std::string>{c});
    QTreeWidgetItem* root = frame.LeftTree()->RootItem();

    // an older item: its symbol, alone in the list without a selection mark
    ClickItem(frame.LeftTree(), root->child(0));
    EXPECT_EQ(HistoryTexts(frame), history);
    EXPECT_EQ(ListTexts(frame), std::vector<std::string>{a});
    EXPECT_FALSE(frame.ListView()->topLevelItem(0)->isSelected());
    ExpectSymbolDrawn(a);

    // the root, empty space and a right-click change nothing
    ClickItem(frame.LeftTree(), root);
    QTest::mouseClick(frame.LeftTree()->viewport(), Qt::LeftButton, {},
                      QPoint(5, frame.LeftTree()->viewport()->height() - 3));
    ClickItem(frame.LeftTree(), root->child(3), Qt::RightButton);
    EXPECT_EQ(ListTexts(frame), std::vector<std::string>{a});
    ExpectSymbolDrawn(a);

    // an item chosen by keys is shown as a clicked one is; the root shows nothing
    frame.LeftTree()->setFocus();
    frame.LeftTree()->setCurrentItem(root->child(0));
    QTest::keyClick(frame.LeftTree(), Qt::Key_Down);
    EXPECT_EQ(frame.LeftTree()->currentItem(), root->child(1));
    EXPECT_EQ(ListTexts(frame), std::vector<std::string>{b});
    EXPECT_FALSE(frame.ListView()->topLevelItem(0)->isSelected());
    ExpectSymbolDrawn(b);
    QTest::keyClick(frame.LeftTree(), Qt::Key_End);
    ExpectSymbolDrawn(c);
    QTest::keyClick(frame.LeftTree(), Qt::Key_Home);
    EXPECT_EQ(frame.LeftTree()->currentItem(), root);
    ExpectSymbolDrawn(c);
    QTest::keyClick(frame.LeftTree(), Qt::Key_Down);
    ExpectSymbolDrawn(a);
    // Return and Space show the current item again after its symbol went
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        frame.ShowSymbol("");
        ExpectBlankView(mosaikon::EMPTY_VIEW_HINT);
        QTest::keyClick(frame.LeftTree(), key);
        ExpectSymbolDrawn(a);
    }

    // the list's row shows its symbol again (after a batch run left none)
    frame.ShowSymbol("");
    ExpectBlankView(mosaikon::EMPTY_VIEW_HINT);
    ClickItem(frame.ListView(), frame.ListView()->topLevelItem(0));
    EXPECT_EQ(ListTexts(frame), std::vector<std::string>{a});
    EXPECT_EQ(HistoryTexts(frame), history);
    ExpectSymbolDrawn(a);
}

TEST_F(FrameTest, SymbolIsTheLargestSquareAtTheTopLeft) {
    const std::string text = Sjis("正方形のシンボル");
    CMainFrame& frame = Start(text);
    struct Case {
        int width, height;
    } cases[] = {{300, 600}, {700, 320}, {420, 470}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        frame.resize(c.width, c.height);
        QApplication::processEvents();
        ExpectSymbolDrawn(text);
    }
    EXPECT_FALSE(frame.SymbolPane()->IsEnlarged());
    EXPECT_FALSE(frame.SymbolNotice()->isVisible());
    // A pane smaller than two pixels per module: the symbol is drawn at two
    // pixels per module, the pane scrolls and the status bar says so.
    frame.resize(200, 130);
    QApplication::processEvents();
    const int w = frame.SymbolState().ImageSize();
    CSymbolPane* pane = frame.SymbolPane();
    ASSERT_LT(std::min(pane->width(), pane->height()), 2 * w);
    EXPECT_TRUE(pane->IsEnlarged());
    EXPECT_EQ(frame.SymbolView()->size(), QSize(2 * w, 2 * w));
    EXPECT_GT(pane->verticalScrollBar()->maximum(), 0);
    ExpectSymbolDrawn(text);
    EXPECT_TRUE(frame.SymbolNotice()->isVisible());
    EXPECT_EQ(frame.SymbolNotice()->text().toStdString(), mosaikon::ENLARGED_SYMBOL_NOTICE);
    // scrolling shows the rest of the same picture
    pane->verticalScrollBar()->setValue(pane->verticalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_EQ(frame.SymbolView()->mapTo(pane->viewport(), QPoint(0, 0)).y(),
              -pane->verticalScrollBar()->maximum());
    // large enough again: as before, no notice
    frame.resize(420, 470);
    QApplication::processEvents();
    EXPECT_FALSE(pane->IsEnlarged());
    EXPECT_FALSE(frame.SymbolNotice()->isVisible());
    ExpectSymbolDrawn(text);
}

// Whether the label's text, laid out as the label lays it out, fits in it.
bool ShowsWholeText(const QLabel* label) {
    const QRect area = label->contentsRect();
    const int flags = label->wordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine;
    const QRect needed =
        label->fontMetrics().boundingRect(QRect(0, 0, area.width(), 100000), flags, label->text());
    return needed.width() <= area.width() && needed.height() <= area.height();
}

// In the default window (360 x 300) every notice of the status bar is read
// whole: the notices wrap onto the lines they need, the facts keep their
// width, and blank lock boxes take no room.
TEST_F(FrameTest, NoticesAreReadWholeInTheDefaultWindow) {
    // a character CP932 lacks makes a UTF-8 symbol, and its size an enlarged one
    const std::string text = "€ " + std::string(400, 'x');
    CMainFrame& frame = Start(text, true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    QApplication::processEvents();
    ASSERT_EQ(frame.size(), QSize(360, 300));
    ASSERT_TRUE(frame.SymbolPane()->IsEnlarged());
    QLabel* notice = frame.SymbolNotice();
    ASSERT_TRUE(notice->isVisible());
    EXPECT_NE(notice->text().indexOf(QStringLiteral("UTF-8")), -1);
    EXPECT_NE(notice->text().indexOf(QString::fromUtf8(ENLARGED_SYMBOL_NOTICE)), -1);
    EXPECT_EQ(notice->toolTip(), notice->text());
    QStatusBar* bar = frame.statusBar();
    const auto inBar = [&](QWidget* w) { return QRect(w->mapTo(bar, QPoint(0, 0)), w->size()); };
    // the whole text is laid out inside the label, and the label inside the bar
    EXPECT_TRUE(ShowsWholeText(notice)) << notice->width() << "x" << notice->height();
    EXPECT_TRUE(bar->rect().contains(inBar(notice))) << notice->width() << "x" << notice->height();
    EXPECT_GE(notice->width(), bar->width() / 2);
    // the facts give the notice their line
    EXPECT_FALSE(frame.SymbolFactsLabel()->isVisible());
    EXPECT_TRUE(frame.rect().contains(QRect(bar->mapTo(&frame, QPoint(0, 0)), bar->size())));
    for (int i = 0; i < CLockIndicators::LockCount; ++i) {
        QLabel* lock = frame.LockIndicators()->Label(static_cast<CLockIndicators::Lock>(i));
        EXPECT_EQ(lock->isVisible(), !lock->text().isEmpty());
    }
    // a shorter notice alone takes one line again, and no notice none
    frame.resize(700, 700);
    QApplication::processEvents();
    ASSERT_FALSE(frame.SymbolPane()->IsEnlarged());
    QApplication::processEvents();
    EXPECT_TRUE(ShowsWholeText(notice));
    EXPECT_LT(notice->height(), 2 * notice->fontMetrics().lineSpacing())
        << notice->text().toStdString() << " " << notice->width() << " " << notice->minimumHeight() << " "
        << notice->heightForWidth(notice->width());
    frame.ShowText("A");
    QApplication::processEvents();
    EXPECT_FALSE(notice->isVisible());
    QLabel* facts = frame.SymbolFactsLabel();
    ASSERT_TRUE(facts->isVisible());
    frame.resize(360, 300);
    QApplication::processEvents();
    EXPECT_TRUE(ShowsWholeText(facts));
    EXPECT_TRUE(bar->rect().contains(inBar(facts)));
}

// The default window (360 x 300) and the largest symbol: what the view holds
// is a picture both readers take.
TEST_F(FrameTest, LargestSymbolInTheDefaultWindowCanBeRead) {
    const std::string text = std::string(7089, '8');
    CMainFrame& frame = Start(text);
    QApplication::processEvents();
    ASSERT_EQ(frame.SymbolState().Version(), 40);
    EXPECT_EQ(frame.size(), QSize(360, 300));
    EXPECT_TRUE(frame.SymbolPane()->IsEnlarged());
    EXPECT_TRUE(frame.SymbolNotice()->isVisible());
    const QImage grab = GrabSymbolView();
    ASSERT_EQ(grab.width(), 2 * 185);
    const auto zxing = qroracle::DecodeWithZxing(ToGray(grab));
    const auto zbar = qroracle::DecodeWithZbar(ToGray(grab));
    ASSERT_TRUE(zxing);
    ASSERT_TRUE(zbar);
    EXPECT_EQ(zxing->bytes, text);
    EXPECT_EQ(zbar->bytes, text);
}

TEST_F(FrameTest, PasteTakesTheWholeClipboardText) {
    CMainFrame& frame = Start();
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    QApplication::processEvents();
    EXPECT_FALSE(frame.CommandAction(ID_EDIT_PASTE)->isEnabled());

    clipboard->setText(QStringLiteral("一行目\r\n二行目\nthird"));
    QApplication::processEvents();
    ASSERT_TRUE(frame.CommandAction(ID_EDIT_PASTE)->isEnabled());
    QToolBar* bar = frame.findChild<QToolBar*>();
    QWidget* pasteButton = bar->widgetForAction(frame.CommandAction(ID_EDIT_PASTE));
    EXPECT_TRUE(pasteButton->isEnabled());

    frame.LeftTree()->setFocus();
    QTest::keyClick(&frame, Qt::Key_V, Qt::ControlModifier);
    const std::string text = Sjis("一行目\r\n二行目\nthird");
    EXPECT_EQ(HistoryTexts(frame), std::vector<std::string>{text});
    ExpectSymbolDrawn(text);

    QTest::mouseClick(pasteButton, Qt::LeftButton);
    EXPECT_EQ(HistoryTexts(frame), (std::vector<std::string>{text, text}));

    clipboard->clear(); // another program empties it
    QApplication::processEvents();
    EXPECT_FALSE(frame.CommandAction(ID_EDIT_PASTE)->isEnabled());
    EXPECT_FALSE(pasteButton->isEnabled());
}

TEST_F(FrameTest, SaveWritesTheWritersBytesAtTheConfiguredSize) {
    WriteIni("[Setting]\nBmpSize=33\n");
    const std::string text = Sjis("保存するテキスト");
    CMainFrame& frame = Start(text);
    const QString path = m_dir.filePath(QStringLiteral("symbol.bmp"));
    m_desktop.QueueSaveFileName(path.toStdString());
    QTest::keyClick(&frame, Qt::Key_S, Qt::ControlModifier);

    app::CSymbolState reference;
    reference.ShowSymbol(text);
    const QString referencePath = m_dir.filePath(QStringLiteral("reference.bmp"));
    ASSERT_TRUE(reference.WriteSymbolBitmap(referencePath.toStdString(), 33));
    const std::vector<uint8_t> written = ReadFile(path);
    EXPECT_EQ(written.size(), 62u + 8 * 33);
    EXPECT_EQ(written, ReadFile(referencePath));

    ASSERT_EQ(m_desktop.Events().size(), 1u);
    const auto& dialog = m_desktop.Events()[0];
    EXPECT_EQ(dialog.kind, platform::ScriptedDesktopServices::EventKind::SaveDialog);
    ASSERT_EQ(dialog.filters.size(), 1u);
    EXPECT_EQ(dialog.filters[0].description, "モノクロ ビットマップ (*.bmp)");
    EXPECT_EQ(dialog.filters[0].pattern, "*.bmp");
    EXPECT_EQ(dialog.defaultSuffix, "bmp");
    EXPECT_EQ(dialog.suggestedName, "qrcode.bmp");
    EXPECT_TRUE(m_desktop.Messages().empty());

    // the size is read at each save; cancelling writes nothing
    WriteIni("[Setting]\nBmpSize=150\n");
    m_desktop.QueueSaveFileName(path.toStdString());
    QTest::keyClick(&frame, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(ReadFile(path).size(), 3062u);
    EXPECT_EQ(m_desktop.WrittenFiles(), std::vector<std::string>(2, path.toStdString())); // both saves
    m_desktop.QueueSaveCancel();
    QTest::keyClick(&frame, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(m_desktop.Events().size(), 3u);
    EXPECT_EQ(m_desktop.UnscriptedRequests(), 0);
}

TEST_F(FrameTest, SaveReportsAFileThatCannotBeCreated) {
    CMainFrame& frame = Start(Sjis("A"));
    const QString blocker = m_dir.filePath(QStringLiteral("plainfile"));
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const std::string target = (blocker + QStringLiteral("/symbol.bmp")).toStdString();
    m_desktop.QueueSaveFileName(target);
    QTest::keyClick(&frame, Qt::Key_S, Qt::ControlModifier);
    // the text, then the file and why (the folder is a file)
    const std::string lines = "ファイルオープンエラー\ncannot write " + target + ": ";
    ASSERT_EQ(m_desktop.Messages().size(), 1u);
    const std::string shown = m_desktop.Messages()[0].text;
    EXPECT_EQ(shown.substr(0, lines.size()), lines);
    EXPECT_TRUE(shown.ends_with(std::strerror(ENOTDIR))) << shown;
    EXPECT_EQ(m_desktop.Messages()[0].icon, platform::MessageIcon::None);
    // a folder where saving failed is not remembered for the next dialog
    EXPECT_TRUE(m_desktop.WrittenFiles().empty());
}

TEST_F(FrameTest, OverlongTextKeepsSaveEnabledButRefusesToSave) {
    CMainFrame& frame = Start(Sjis("前のテキスト"));
    const std::string tooLong(7100, '7');
    frame.ShowText(tooLong);
    EXPECT_EQ(HistoryTexts(frame).size(), 2u);
    EXPECT_EQ(ListTexts(frame), std::vector<std::string>{tooLong});
    EXPECT_FALSE(frame.SymbolState().HasSymbol());
    EXPECT_TRUE(SaveEnabled());
    ExpectBlankView(mosaikon::TEXT_TOO_LONG_MESSAGE);
    EXPECT_EQ(QColor(frame.ViewHeader()->grab().toImage().pixel(5, 5)), QColor(212, 208, 200));

    m_desktop.QueueSaveFileName(m_dir.filePath(QStringLiteral("never.bmp")).toStdString());
    QTest::keyClick(&frame, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(m_desktop.Messages(),
              (std::vector<platform::ScriptedDesktopServices::Shown>{
                  {mosaikon::TEXT_TOO_LONG_MESSAGE, platform::MessageIcon::Information}}));
    EXPECT_EQ(m_desktop.PendingAnswers(), 1u); // no file dialog was shown
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("never.bmp"))));
}

TEST_F(FrameTest, MenusAcceleratorsAndToolbar) {
    CMainFrame& frame = Start();
    struct Menu {
        const char* title;
        std::vector<std::string> items;
    };
    const Menu menus[] = {
        // the export and print commands are our additions, before Exit, which stays last
        {"ファイル(&F)",
         {"名前を付けて保存(&A)...\tCtrl+S", "画像として書き出す(&E)...", "-", "印刷(&P)...\tCtrl+P", "-",
          "終了(&X)"}},
        // the first item is the original one; typing a text, copying the symbol and the list's
        // two commands are our additions after it
        {"編集(&E)",
         {"貼り付け(&P)\tCtrl+V", "テキストを入力(&I)...\tCtrl+I", "QRコードをコピー(&C)\tCtrl+C", "-",
          "ブラウザで表示(&B)", "Mosaikonでダウンロード(&Q)"}},
        {"ツール(&T)", {"ウィザード(&W)...\tCtrl+W", "QRｺｰﾄﾞ一括生成(&G)", "-", "設定(&S)"}},
        {"ヘルプ(&H)", {"ヘルプ(&H)", "バージョン情報(&A)..."}},
    };
    const QList<QAction*> bar = frame.menuBar()->actions();
    ASSERT_EQ(bar.size(), 4);
    for (int m = 0; m < 4; ++m) {
        EXPECT_EQ(bar[m]->text().toStdString(), menus[m].title);
        std::vector<std::string> items;
        for (QAction* a : bar[m]->menu()->actions())
            items.push_back(a->isSeparator() ? "-" : a->text().toStdString());
        EXPECT_EQ(items, menus[m].items);
    }
    std::map<int, QKeySequence> shortcuts;
    for (QAction* a : frame.findChildren<QAction*>())
        if (!a->shortcut().isEmpty()) shortcuts[a->data().toInt()] = a->shortcut();
    EXPECT_EQ(shortcuts,
              (std::map<int, QKeySequence>{{ID_FILE_SAVE_AS, QKeySequence(QStringLiteral("Ctrl+S"))},
                                           {ID_WIZARD, QKeySequence(QStringLiteral("Ctrl+W"))},
                                           {ID_EDIT_PASTE, QKeySequence(QStringLiteral("Ctrl+V"))},
                                           {ID_EDIT_INPUT, QKeySequence(QStringLiteral("Ctrl+I"))},
                                           {ID_EDIT_COPY_SYMBOL, QKeySequence(QStringLiteral("Ctrl+C"))},
                                           {ID_FILE_PRINT, QKeySequence(QStringLiteral("Ctrl+P"))}}));

    QToolBar* toolbar = frame.findChild<QToolBar*>();
    std::vector<std::string> buttons;
    for (QAction* a : toolbar->actions()) {
        buttons.push_back(a->isSeparator() ? "-" : a->toolTip().toStdString());
        if (!a->isSeparator()) {
            EXPECT_EQ(a->icon().actualSize(QSize(24, 24)), QSize(24, 24));
        }
    }
    EXPECT_EQ(buttons, (std::vector<std::string>{"保存", "貼り付け", "-", "ウィザード", "-", "ヘルプ"}));
    // a disabled button shows the grey picture
    QAction* save = frame.CommandAction(ID_FILE_SAVE_AS);
    EXPECT_FALSE(save->isEnabled());
    EXPECT_NE(save->icon().pixmap(24, 24, QIcon::Disabled).toImage(),
              save->icon().pixmap(24, 24, QIcon::Normal).toImage());
}

// Every access key of the menu bar, of each menu and of the list's context
// menu leads to one item; so Alt+F, X quits.
TEST_F(FrameTest, EveryAccessKeyLeadsToOneItem) {
    CMainFrame& frame = Start(Sjis("http://example.com/a.png"));
    for (const auto& [menu, shared] : access_keys::SharedKeysOfMenuBar(*frame.menuBar())) {
        SCOPED_TRACE(menu);
        EXPECT_EQ(shared, std::vector<std::string>{});
    }
    EXPECT_EQ(frame.menuBar()->actions().size(), 4);
    QMenu* list = frame.ListView()->ContextMenu();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->actions().size(), 2);
    EXPECT_EQ(access_keys::SharedKeys(list->actions()), std::vector<std::string>{});

    // as the user quits with the keyboard
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame, ACTIVATION_TIMEOUT_MS));
    QMenu* file = frame.menuBar()->actions()[0]->menu();
    QSignalSpy destroyed(&frame, &QObject::destroyed);
    QTest::keyClick(&frame, Qt::Key_F, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(file));
    QTest::keyClick(file, Qt::Key_X);
    ASSERT_TRUE(WaitForDestruction(destroyed));
}

// The status bar says what the symbol on screen is: its version and level,
// its modules, and how many of its data codewords the text takes. Digits make
// one numeric segment, so the standard's tables give every figure.
TEST_F(FrameTest, StatusBarSaysWhatTheSymbolIs) {
    CMainFrame& frame = Start();
    frame.resize(900, 900); // room for every symbol: no notice takes the facts' place
    EXPECT_FALSE(frame.SymbolFactsLabel()->isVisible());
    for (const int digits : {1, 41, 42, 77, 300, 1000}) {
        SCOPED_TRACE(digits);
        frame.ShowText(std::string(static_cast<std::size_t>(digits), '7'));
        const int version = qroracle::SmallestVersion(qroracle::Mode::Numeric, digits, qroracle::LEVEL_L);
        const int capacity = qroracle::DataCodewords(version, qroracle::LEVEL_L);
        const int bits =
            std::min(qroracle::SegmentBits(qroracle::Mode::Numeric, digits, version) + 4, capacity * 8);
        const int side = 17 + 4 * version;
        const QString expected = QStringLiteral("バージョン %1-L・%2×%2・%3/%4 バイト")
                                     .arg(version)
                                     .arg(side)
                                     .arg((bits + 7) / 8)
                                     .arg(capacity);
        EXPECT_TRUE(frame.SymbolFactsLabel()->isVisible());
        EXPECT_EQ(frame.SymbolFactsLabel()->text(), expected);
        // what a reader finds agrees
        EXPECT_EQ(frame.SymbolState().ImageSize(), side + 8);
    }
    const auto decoded = qroracle::DecodeWithZxing(ToGray(frame.SymbolView()->grab().toImage()));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->ecLevel, 'L');
    // a text too long for any symbol has no facts
    frame.ShowText(std::string(7100, '7'));
    EXPECT_FALSE(frame.SymbolFactsLabel()->isVisible());
}

TEST_F(FrameTest, HighlightedMenuItemShowsItsPrompt) {
    CMainFrame& frame = Start(Sjis("A"));
    QMenuBar* bar = frame.menuBar();
    struct Case {
        int menu;
        int command;
        const char* prompt;
    } cases[] = {
        {0, ID_FILE_SAVE_AS, "表示されているQRコードをファイルに保存"},
        {0, ID_APP_EXIT, "Mosaikonを終了"},
        {2, ID_BATCH, "テキストファイルを一行ずつQRコードに変換"},
        {3, ID_APP_ABOUT, "バージョン情報を表示"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prompt);
        QMenu* menu = bar->actions()[c.menu]->menu();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(bar->actions()[c.menu]).center());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        QTest::mouseMove(menu, menu->actionGeometry(frame.CommandAction(c.command)).center());
        EXPECT_EQ(frame.statusBar()->currentMessage().toStdString(), c.prompt);
        menu->close();
    }
    // off X11 the lock indicators are there and blank
    for (int i = 0; i < CLockIndicators::LockCount; ++i)
        EXPECT_TRUE(frame.LockIndicators()->Label(static_cast<CLockIndicators::Lock>(i))->text().isEmpty());
}

TEST_F(FrameTest, WizardAndHelpStartTheSiblingPrograms) {
    CMainFrame& frame = Start();
    QToolBar* bar = frame.findChild<QToolBar*>();
    QTest::mouseClick(bar->widgetForAction(frame.CommandAction(ID_WIZARD)), Qt::LeftButton);
    QTest::keyClick(&frame, Qt::Key_W, Qt::ControlModifier);
    QTest::mouseClick(bar->widgetForAction(frame.CommandAction(ID_HELP)), Qt::LeftButton);
    const std::string bin = MOSAIKON_BIN_DIR;
    using L = platform::ScriptedDesktopServices::Launched;
    EXPECT_EQ(
        m_desktop.Launches(),
        (std::vector<L>{{bin + "/Mosaigen", {}}, {bin + "/Mosaigen", {}}, {bin + "/MosaikonHelp", {}}}));
    EXPECT_TRUE(m_desktop.Messages().empty()); // a missing program is not reported
}

TEST_F(FrameTest, SettingsWrittenAtCloseFollowDraggedSplitters) {
    CMainFrame& frame = Start(Sjis("A"));
    const QRect geometry = frame.geometry();
    auto drag = [](QSplitterHandle* handle, QPoint by) {
        const QPoint start = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, start);
        QTest::mouseMove(handle, start + by);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, start + by);
    };
    drag(frame.OuterSplitter()->handle(1), QPoint(40, 0));
    drag(frame.MiddleSplitter()->handle(1), QPoint(0, 30));
    const int headerBefore = frame.ViewHeader()->height();
    QSplitterHandle* fixed = frame.LowerSplitter()->handle(1);
    EXPECT_EQ(fixed->cursor().shape(), Qt::ArrowCursor);
    drag(fixed, QPoint(0, 25));
    EXPECT_EQ(frame.ViewHeader()->height(), headerBefore);
    EXPECT_EQ(frame.LeftTree()->width(), 140);
    EXPECT_EQ(frame.ListView()->height(), 130);

    // File > Exit, with the mouse
    QMenuBar* bar = frame.menuBar();
    QMenu* file = bar->actions()[0]->menu();
    QSignalSpy destroyed(&frame, &QObject::destroyed);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(bar->actions()[0]).center());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(file));
    QTest::mouseClick(file, Qt::LeftButton, {},
                      file->actionGeometry(frame.CommandAction(ID_APP_EXIT)).center());
    ASSERT_TRUE(WaitForDestruction(destroyed));
    EXPECT_EQ(IniValue("WinPosX"), geometry.left());
    EXPECT_EQ(IniValue("WinPosY"), geometry.top());
    EXPECT_EQ(IniValue("WinWidth"), geometry.left() + geometry.width());
    EXPECT_EQ(IniValue("WinHeight"), geometry.top() + geometry.height());
    EXPECT_EQ(IniValue("TreeViewWidth"), 140);
    EXPECT_EQ(IniValue("ListViewHeight"), 130);
}

TEST_F(FrameTest, SettingsReadAtStartAndRestoredRectangleWrittenWhenMaximised) {
    WriteIni("[Setting]\nWinPosX=40\nWinPosY=60\nWinWidth=640\nWinHeight=500\nTreeViewWidth="
             "120\nListViewHeight=80\n");
    for (Qt::WindowState state : {Qt::WindowMaximized, Qt::WindowMinimized}) {
        SCOPED_TRACE(state);
        CMainFrame& frame = Start();
        EXPECT_EQ(frame.geometry(), QRect(40, 60, 600, 440));
        EXPECT_EQ(frame.LeftTree()->width(), 120);
        EXPECT_EQ(frame.ListView()->height(), 80);
        EXPECT_EQ(frame.ListView()->header()->sectionSize(0), 600 - 120 - 30);
        frame.setWindowState(state);
        QApplication::processEvents();
        QSignalSpy destroyed(&frame, &QObject::destroyed);
        frame.close(); // the close box
        ASSERT_TRUE(WaitForDestruction(destroyed));
        EXPECT_EQ(IniValue("WinPosX"), 40);
        EXPECT_EQ(IniValue("WinPosY"), 60);
        EXPECT_EQ(IniValue("WinWidth"), 640);
        EXPECT_EQ(IniValue("WinHeight"), 500);
        EXPECT_EQ(IniValue("TreeViewWidth"), 120);
        EXPECT_EQ(IniValue("ListViewHeight"), 80);
    }
}

TEST_F(FrameTest, ExtremeSettingsValuesAreBroughtIntoScreenRange) {
    struct Case {
        const char* ini;
        QRect geometry;
    } cases[] = {
        {"WinPosX=-2147483648\nWinPosY=150\nWinWidth=2147483647\nWinHeight=450\n",
         QRect(-32767, 150, 32767, 300)},
        {"WinPosX=2147483647\nWinPosY=-2147483648\nWinWidth=-2147483648\nWinHeight=2147483647\n",
         QRect(32767, -32767, 0, 32767)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        WriteIni(std::string("[Setting]\n") + c.ini +
                 "TreeViewWidth=-2147483648\nListViewHeight=2147483647\n");
        CMainFrame& frame = Start();
        // The window system may shift a window at the edge of its range by a
        // few pixels and raise a size to the window's minimum.
        EXPECT_NEAR(frame.geometry().x(), c.geometry.x(), 8);
        EXPECT_NEAR(frame.geometry().y(), c.geometry.y(), 8);
        EXPECT_LE(frame.geometry().width(), std::max(c.geometry.width(), frame.minimumSizeHint().width()));
        EXPECT_GE(frame.ListView()->header()->sectionSize(0), 0);
        EXPECT_LE(frame.ListView()->header()->sectionSize(0), platform::MAX_SCREEN_COORDINATE);
        m_app.reset();
    }
}

TEST_F(FrameTest, RelativeSettingsPathIsTakenFromWhereTheProgramStarted) {
    // The program moves to its own folder at start; the file named relative
    // to the folder it was started in is the one read and written.
    WriteIni("[Setting]\nWinPosX=40\nWinPosY=60\nWinWidth=640\nWinHeight=500\n");
    const QString started = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    qputenv("MOSAIKON_INI", "Mosaikon.ini");
    CMainFrame& frame = Start();
    EXPECT_EQ(frame.geometry(), QRect(40, 60, 600, 440));
    EXPECT_NE(QDir::currentPath(), m_dir.path());
    frame.setGeometry(70, 80, 500, 400);
    QSignalSpy destroyed(&frame, &QObject::destroyed);
    frame.close();
    ASSERT_TRUE(WaitForDestruction(destroyed));
    EXPECT_EQ(IniValue("WinPosX"), 70);
    EXPECT_EQ(IniValue("WinWidth"), 570);
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(QStringLiteral("Mosaikon.ini"))));
    QDir::setCurrent(started);
}

} // namespace

namespace {

// A text CP932 cannot hold keeps its UTF-8 bytes: the tree and the list show it
// as given, the item keeps its Unicode text, and the status bar names the
// characters; a CP932 text shown next has no notice.
TEST_F(FrameTest, TextOutsideCp932IsShownAsGivenAndNamed) {
    const struct {
        const char* given;
        const char* named;
    } cases[] = {
        {"\xF0\xA0\xAE\xB7野家", "「\xF0\xA0\xAE\xB7」"},
        {"価格 100€", "「€」"},
        {"了解😀", "「😀」"},
        {"日本語のテキスト、ただし一文字€だけ", "「€」"},
    };
    CMainFrame& frame = Start();
    frame.resize(520, 420); // room for the symbols at any notice's height: no enlarged notice joins in
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        const platform::KeptText kept = platform::TextFromUtf8(c.given);
        const std::string& bytes = kept.bytes;
        ASSERT_EQ(bytes, c.given);
        ASSERT_TRUE(kept.keptAsUtf8);
        frame.ShowText(bytes, kept.keptAsUtf8);
        QTreeWidgetItem* item =
            frame.LeftTree()->RootItem()->child(frame.LeftTree()->RootItem()->childCount() - 1);
        EXPECT_EQ(item->text(0), QString::fromUtf8(c.given));
        EXPECT_EQ(ItemUnicodeText(item), QString::fromUtf8(c.given));
        EXPECT_EQ(ItemText(item), bytes);
        EXPECT_EQ(frame.ListView()->topLevelItem(0)->text(0), QString::fromUtf8(c.given));
        ASSERT_TRUE(frame.SymbolNotice()->isVisible());
        EXPECT_EQ(frame.SymbolNotice()->text().toStdString(),
                  std::string("このQRコードはUTF-8で作られています。CP932にない文字") + c.named +
                      "を含むためです。");
        ExpectSymbolDrawn(bytes); // the symbol holds the UTF-8 bytes
        // and says they are UTF-8, so the reader shows the text as given
        const auto shown = DecodeGrabSymbol(GrabSymbolView());
        ASSERT_TRUE(shown.has_value());
        EXPECT_TRUE(shown->hasEci);
        EXPECT_EQ(shown->text, c.given);
    }
    // a CP932 text: converted for the screen, no notice
    const std::string sjis = Sjis("日本語");
    frame.ShowText(sjis);
    EXPECT_EQ(frame.ListView()->topLevelItem(0)->text(0), QStringLiteral("日本語"));
    EXPECT_FALSE(frame.SymbolNotice()->isVisible());
    // clicking an earlier item brings its notice back
    QTreeWidgetItem* first = frame.LeftTree()->RootItem()->child(0);
    ClickItem(frame.LeftTree(), first);
    EXPECT_TRUE(frame.SymbolNotice()->isVisible());
    EXPECT_NE(frame.SymbolNotice()->text().indexOf(QString::fromUtf8("\xF0\xA0\xAE\xB7")), -1);

    // Pasted, a text's origin tells: half-width katakana whose CP932 bytes
    // happen to be UTF-8 of "ý" stay katakana, with no notice, also when the
    // item is clicked again; "ý" itself is UTF-8 and named.
    for (const char* pasted : {"ﾃｽ", "\xC3\xBD"}) {
        SCOPED_TRACE(pasted);
        const bool kept = std::string(pasted) == "\xC3\xBD";
        QGuiApplication::clipboard()->setText(QString::fromUtf8(pasted));
        QApplication::processEvents();
        QTest::keyClick(&frame, Qt::Key_V, Qt::ControlModifier);
        QTreeWidgetItem* item =
            frame.LeftTree()->RootItem()->child(frame.LeftTree()->RootItem()->childCount() - 1);
        EXPECT_EQ(ItemText(item), "\xC3\xBD");
        EXPECT_EQ(item->text(0), QString::fromUtf8(pasted));
        EXPECT_EQ(frame.ListView()->topLevelItem(0)->text(0), QString::fromUtf8(pasted));
        EXPECT_EQ(frame.SymbolNotice()->isVisible(), kept);
        ClickItem(frame.LeftTree(), first);
        ClickItem(frame.LeftTree(), item);
        EXPECT_EQ(frame.SymbolNotice()->isVisible(), kept);
        EXPECT_EQ(frame.ListView()->topLevelItem(0)->text(0), QString::fromUtf8(pasted));
        // Only the UTF-8 symbol names its character set: a reader guesses for
        // the unmarked CP932 one (zxing-cpp takes C3 BD for UTF-8).
        const auto shown = DecodeGrabSymbol(GrabSymbolView());
        ASSERT_TRUE(shown.has_value());
        EXPECT_EQ(shown->bytes, "\xC3\xBD");
        EXPECT_EQ(shown->hasEci, kept);
        if (kept) {
            EXPECT_EQ(shown->text, pasted) << "the reader shows another text";
        }
    }
}

// A settings file too large, or in a form we cannot read, is left as it is
// when the window closes, and the program says so once.
TEST_F(FrameTest, SettingsFileThatCannotBeWrittenIsKeptAndSaidOnce) {
    const struct {
        const char* name;
        std::string bytes;
        const char* text;
    } cases[] = {
        {"over 1 MiB", "[Setting]\r\nBmpSize=33\r\n" + std::string(platform::MAX_SETTINGS_FILE, ';'),
         platform::SETTINGS_TOO_LARGE_TEXT},
        {"big-endian UTF-16", std::string("\xFE\xFF\x00[\x00S", 6), platform::SETTINGS_UNREADABLE_TEXT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteIni(c.bytes);
        m_desktop.ClearRecord();
        CMainFrame& frame = Start();
        QSignalSpy destroyed(&frame, &QObject::destroyed);
        frame.close();
        ASSERT_TRUE(WaitForDestruction(destroyed));
        m_app->SayUnsavedSettings();
        m_app->SayUnsavedSettings();
        EXPECT_EQ(m_desktop.Messages(),
                  (std::vector<platform::ScriptedDesktopServices::Shown>{
                      {m_iniPath.toStdString() + c.text, platform::MessageIcon::Warning}}));
        QFile file(m_iniPath);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().toStdString() == c.bytes) << "the file was changed";
        m_app.reset();
    }
}

} // namespace
