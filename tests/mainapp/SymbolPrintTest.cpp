// The print command: its dialog (side in millimetres, the text under the
// symbol), Qt's preview, and "PDFに保存", whose file is rendered by poppler,
// measured, decoded by zxing-cpp and zbar, and its text read back.
#include "tests/mainapp/MainAppTestSupport.h"
#include "tests/support/ReaderExpectations.h"

#include "app/Commands.h"
#include "mainapp/PrintTexts.h"
#include "mainapp/SymbolPrint.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>

#include <cmath>
#include <cstdlib>

using namespace mainapp_test;
using namespace mosaikon;

namespace {

using qroracle::ExpectBothReaders;

// Answers the print dialog once it is shown: side and caption, then the
// "PDFに保存" button (or キャンセル).
void AnswerPrintDialog(double side, bool caption, bool toPdf = true) {
    QTimer::singleShot(0, [=] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<CPrintSymbolDialog*>(w);
            if (!dialog || !dialog->isVisible()) continue;
            dialog->SideBox()->setValue(side);
            dialog->CaptionBox()->setChecked(caption);
            if (toPdf) dialog->PdfButton()->click();
            // a refused request leaves the dialog open for another try
            if (dialog->isVisible()) dialog->reject();
            return;
        }
        ADD_FAILURE() << "no print dialog to answer";
    });
}

std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

// The box of the dark pixels.
QRect DarkBox(const qroracle::GrayImage& image) {
    int left = image.width, top = image.height, right = -1, bottom = -1;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.at(x, y) < 128)
                left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
                bottom = std::max(bottom, y);
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Where a screenshot goes: MOSAIKON_SHOTS_DIR when set (the manual's
// pictures), else the test's folder.
QString ShotPath(const TempFolder& folder, const char* name) {
    const char* shots = std::getenv("MOSAIKON_SHOTS_DIR");
    return QString::fromStdString((shots && *shots ? std::string(shots) : folder.Path()) + "/" + name);
}

class SymbolPrintTest : public FrameFixture {};

TEST_F(SymbolPrintTest, PrintIsInTheFileMenuBeforeExitAndNeedsASymbol) {
    Start();
    QMenu* file = Frame().menuBar()->actions()[0]->menu();
    QStringList items;
    for (QAction* a : file->actions()) items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    const int print = items.indexOf(QStringLiteral("印刷(&P)...\tCtrl+P"));
    ASSERT_GE(print, 0) << items.join(QLatin1Char('|')).toStdString();
    EXPECT_LT(print, items.indexOf(QStringLiteral("終了(&X)")));
    // its access key is its own in the menu
    for (const QString& item : items)
        if (item != items[print]) {
            EXPECT_FALSE(item.contains(QStringLiteral("(&P)"))) << item.toStdString();
        }
    QAction* action = Frame().CommandAction(ID_FILE_PRINT);
    EXPECT_EQ(action->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
    Frame().UpdateCommandUI();
    EXPECT_FALSE(action->isEnabled());
    Frame().ShowText("printed");
    Frame().UpdateCommandUI();
    EXPECT_TRUE(action->isEnabled());
    Frame().ShowText(std::string(8000, '9')); // too long for any symbol
    Frame().UpdateCommandUI();
    EXPECT_FALSE(action->isEnabled());
}

TEST_F(SymbolPrintTest, DialogOffersThirtyMillimetresAndTheText) {
    Start("A");
    CPrintSymbolDialog dialog(Frame().SymbolState(), "A", m_desktop, &Frame());
    EXPECT_DOUBLE_EQ(dialog.SideBox()->value(), 30);
    EXPECT_DOUBLE_EQ(dialog.SideBox()->minimum(), 10);
    EXPECT_DOUBLE_EQ(dialog.SideBox()->maximum(), 200);
    EXPECT_TRUE(dialog.CaptionBox()->isChecked());
    EXPECT_EQ(dialog.PdfButton()->text(), QStringLiteral("PDFに保存"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("印刷"));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    TempFolder folder;
    EXPECT_TRUE(dialog.grab().save(ShotPath(folder, "mosaikon_manual_print1.png")));
}

// "PDFに保存": an A4 page with the symbol at the side asked, drawn as
// rectangles (the file holds no image), and its text under it.
TEST_F(SymbolPrintTest, PdfHasTheSymbolAtTheSideAskedAndItsText) {
    const std::string text = Sjis("印刷テスト 123");
    Start(text);
    TempFolder folder;
    const int modules = Frame().SymbolState().ImageSize(); // quiet zone included
    struct Case {
        double side;
        bool caption;
    };
    for (const Case c : {Case{42.5, true}, Case{10, false}, Case{180, false}}) {
        SCOPED_TRACE(c.side);
        const std::string pdf = folder / ("print" + std::to_string(int(c.side)) + ".pdf");
        AnswerPrintDialog(c.side, c.caption);
        m_desktop.QueueSaveFileName(pdf);
        Frame().CommandAction(ID_FILE_PRINT)->trigger();
        ASSERT_TRUE(m_desktop.Messages().empty()) << m_desktop.Messages()[0].text;

        const std::string info = Shell("pdfinfo '" + pdf + "'");
        EXPECT_NE(info.find("pts (A4)"), std::string::npos) << info;
        // pdfimages lists two heading lines and one line per image.
        const std::string images = Shell("pdfimages -list '" + pdf + "'");
        EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), 2) << images;

        // The band across the middle of the page, where the symbol and its text are.
        constexpr int dpi = 600;
        const auto px = [](double mm) { return static_cast<int>(std::lround(mm / 25.4 * dpi)); };
        const auto page =
            qroracle::RenderPdfPage(pdf, 1, dpi, {0, px(148.5 - c.side / 2 - 10), px(210), px(c.side + 20)});
        ASSERT_TRUE(page);
        const QRect dark = DarkBox(*page);
        ASSERT_FALSE(dark.isNull());
        const double mmPerPixel = 25.4 / dpi;
        const double expected = c.side * (modules - 8) / modules; // the quiet zone is white
        // The caption lies below the symbol; the symbol's width is the box's.
        EXPECT_NEAR(dark.width() * mmPerPixel, expected, 0.1);
        // Centred across the paper.
        EXPECT_NEAR((dark.left() + dark.right() + 1) / 2.0 * mmPerPixel, 105, 0.1);
        if (!c.caption) {
            EXPECT_NEAR(dark.height() * mmPerPixel, expected, 0.1);
        }
        ExpectBothReaders(qroracle::RenderPdfPage(pdf, 1, 300), text);
        const std::string words = Shell("pdftotext '" + pdf + "' -");
        EXPECT_EQ(words.find("印刷テスト 123") != std::string::npos, c.caption) << words;
    }
}

TEST_F(SymbolPrintTest, PreviewShowsOnePage) {
    Start(Sjis("プレビュー"));
    CPrintSymbolDialog dialog(Frame().SymbolState(), "プレビュー", m_desktop, &Frame());
    auto preview = dialog.MakePreview();
    preview->resize(700, 600);
    preview->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preview.get()));
    auto* widget = preview->findChild<QPrintPreviewWidget*>();
    ASSERT_TRUE(widget);
    QTRY_COMPARE(widget->pageCount(), 1);
    QTest::qWait(50);
    TempFolder folder;
    const QString shot = ShotPath(folder, "mosaikon_manual_print2.png");
    EXPECT_TRUE(preview->grab().save(shot));
    // The page shown holds a readable symbol.
    ExpectBothReaders(ToGray(widget->grab().toImage()), Sjis("プレビュー"));
    preview->close();
}

TEST_F(SymbolPrintTest, SideTooLargeForThePaperOrAFileThatCannotBeWrittenSaySo) {
    Start("A");
    TempFolder folder;
    AnswerPrintDialog(200, true); // A4 has 190 mm between its margins
    Frame().CommandAction(ID_FILE_PRINT)->trigger();
    ASSERT_EQ(m_desktop.Messages().size(), 1u);
    EXPECT_EQ(m_desktop.Messages()[0].text, PRINT_DOES_NOT_FIT);
    // refused before a file name was asked for
    EXPECT_EQ(m_desktop.Events().size(), 1u);

    m_desktop.ClearRecord();
    WriteFile(folder / "file", "");
    AnswerPrintDialog(30, true);
    m_desktop.QueueSaveFileName(folder / "file/x.pdf"); // parent is a regular file
    Frame().CommandAction(ID_FILE_PRINT)->trigger();
    ASSERT_EQ(m_desktop.Messages().size(), 1u);
    EXPECT_EQ(m_desktop.Messages()[0].text, "ファイルオープンエラー");

    // cancelled: nothing asked, nothing written
    m_desktop.ClearRecord();
    AnswerPrintDialog(30, true, false);
    Frame().CommandAction(ID_FILE_PRINT)->trigger();
    EXPECT_TRUE(m_desktop.Events().empty());
}

} // namespace

namespace {

// Copies the printer cannot make itself are pages of their own.
TEST_F(SymbolPrintTest, CopiesThePrinterCannotMakeArePages) {
    Start("A");
    TempFolder folder;
    CPrintSymbolDialog dialog(Frame().SymbolState(), "A", m_desktop, &Frame());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(folder / "copies.pdf"));
    printer.setCopyCount(3);
    ASSERT_TRUE(dialog.PaintOn(printer));
    const std::string info = Shell("pdfinfo '" + (folder / "copies.pdf") + "'");
    // Qt's PDF output makes no copies of its own.
    ASSERT_FALSE(printer.supportsMultipleCopies());
    EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
}

// "印刷" opens the system's print dialog; closing it prints nothing.
TEST_F(SymbolPrintTest, PrintOpensTheSystemsPrintDialog) {
    Start("A");
    CPrintSymbolDialog dialog(Frame().SymbolState(), "A", m_desktop, &Frame());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* system = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        seen = system && system->isVisible();
        if (system) system->reject();
    });
    dialog.PrintButton()->click();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(dialog.isVisible());
}

} // namespace
