// Copy and export of the symbol on screen: the clipboard's picture and SVG
// text, and the PNG or SVG file of the export command, read back by zxing-cpp
// and zbar to the exact bytes of the text.
#include "tests/mainapp/MainAppTestSupport.h"
#include "tests/support/ReaderExpectations.h"

#include "app/Commands.h"
#include "mainapp/SymbolExport.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/TempFolder.h"

#include <cstring>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMenuBar>
#include <QMimeData>
#include <QSpinBox>
#include <QTimer>

#include <fstream>

using namespace mainapp_test;
using namespace mosaikon;

namespace {

using qroracle::ExpectBothReaders;

// Answers the export dialog once it is shown: format and module size, then OK
// (or Cancel).
void AnswerExportDialog(int formatIndex, int moduleSize, bool accept = true) {
    // A zero-delay timer fires only when an event loop runs, so call this before triggering the
    // command: trigger() blocks while the dialog is shown, and the dialog's own loop runs the
    // lambda. The arguments are captured by copy because this function has returned by then.
    QTimer::singleShot(0, [=] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<CExportImageDialog*>(w);
            // topLevelWidgets() also lists other windows and hidden ones; the cast gives null for
            // other types, and the visibility check passes over a dialog that is not on screen.
            if (!dialog || !dialog->isVisible()) continue;
            dialog->FormatBox()->setCurrentIndex(formatIndex);
            dialog->ModuleSizeBox()->setValue(moduleSize);
            accept ? dialog->accept() : dialog->reject();
            return;
        }
        // Reached only when the loop found no visible export dialog, so the failure names the
        // answer that went unused.
        ADD_FAILURE() << "no export dialog to answer with format " << formatIndex << ", module size "
                      << moduleSize;
    });
}

class SymbolExportTest : public FrameFixture {};

TEST_F(SymbolExportTest, MenuItemsFollowThoseOfTheParts) {
    Start();
    const auto menus = Frame().menuBar()->actions();
    // Flattens a menu to its item texts, with "-" for a separator, so one list comparison checks
    // wording, order and grouping together.
    auto texts = [](QMenu* menu) {
        QStringList list;
        for (QAction* a : menu->actions()) list << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return list;
    };
    const QStringList file = texts(menus[0]->menu());
    // the original items keep their order; ours come before Exit, which stays last
    EXPECT_EQ(file, (QStringList{QStringLiteral("名前を付けて保存(&A)...\tCtrl+S"),
                                 QStringLiteral("画像として書き出す(&E)..."), QStringLiteral("-"),
                                 QStringLiteral("印刷(&P)...\tCtrl+P"), QStringLiteral("-"),
                                 QStringLiteral("終了(&X)")}));
    const QStringList edit = texts(menus[1]->menu());
    EXPECT_EQ(edit.first(), QStringLiteral("貼り付け(&P)\tCtrl+V"));
    // value(2) gives an empty string when the list is too short, so a missing item fails the
    // comparison instead of reading past the end.
    EXPECT_EQ(edit.value(2), QStringLiteral("QRコードをコピー(&C)\tCtrl+C")); // the list's commands follow
    // The text after the tab in an item is only displayed; the key works through the action's
    // shortcut, hence the separate check.
    EXPECT_EQ(Frame().CommandAction(ID_EDIT_COPY_SYMBOL)->shortcut(), QKeySequence(QStringLiteral("Ctrl+C")));
}

TEST_F(SymbolExportTest, CopyIsEnabledWhileASymbolIsShown) {
    Start();
    // The enabled state is read only after UpdateCommandUI(), here and after each ShowText()
    // below.
    Frame().UpdateCommandUI();
    EXPECT_FALSE(Frame().CommandAction(ID_EDIT_COPY_SYMBOL)->isEnabled());
    EXPECT_FALSE(Frame().CommandAction(ID_FILE_EXPORT_IMAGE)->isEnabled());
    Frame().ShowText("shown");
    Frame().UpdateCommandUI();
    EXPECT_TRUE(Frame().CommandAction(ID_EDIT_COPY_SYMBOL)->isEnabled());
    EXPECT_TRUE(Frame().CommandAction(ID_FILE_EXPORT_IMAGE)->isEnabled());
    // One QR symbol holds at most 7089 digits, so 8000 leave nothing to copy, and the command must
    // go back to disabled.
    Frame().ShowText(std::string(8000, '9')); // too long for any symbol
    Frame().UpdateCommandUI();
    EXPECT_FALSE(Frame().CommandAction(ID_EDIT_COPY_SYMBOL)->isEnabled());
}

TEST_F(SymbolExportTest, CopyPutsAPictureAndSvgTextOnTheClipboard) {
    const std::string text = Sjis("コピーしたQRコード 123");
    Start(text);
    // Emptied first, so that whatever is found below was put there by this copy.
    QGuiApplication::clipboard()->clear();
    Frame().CommandAction(ID_EDIT_COPY_SYMBOL)->trigger();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    ASSERT_TRUE(data->hasImage());
    const QImage picture = qvariant_cast<QImage>(data->imageData());
    // ImageSize() counts modules with the quiet zone: a 21-module symbol with 4 white modules on
    // each side gives 29, times the clipboard's module size in pixels.
    const int side = Frame().SymbolState().ImageSize() * CLIPBOARD_MODULE_SIZE;
    EXPECT_EQ(picture.width(), side);
    EXPECT_EQ(picture.height(), side);
    ExpectBothReaders(ToGray(picture), text);

    ASSERT_TRUE(data->hasFormat(QStringLiteral("image/svg+xml")));
    TempFolder folder;
    const QByteArray svg = data->data(QStringLiteral("image/svg+xml"));
    // RenderSvg() reads from a path, so the clipboard's bytes go through a file first.
    WriteFile(folder / "clip.svg", svg.toStdString());
    ExpectBothReaders(qroracle::RenderSvg(folder / "clip.svg"), text);
}

TEST_F(SymbolExportTest, ExportWritesPngOrSvgAtTheModuleSizeChosen) {
    const std::string text = Sjis("書き出し export");
    Start(text);
    TempFolder folder;
    const int modules = Frame().SymbolState().ImageSize(); // quiet zone included

    // The dialog's answer and the file name must both be in place before trigger(), which returns
    // only when the export is over. With 29 modules at size 5 the PNG is 145 pixels wide.
    AnswerExportDialog(0, 5);
    m_desktop.QueueSaveFileName(folder / "out.png");
    Frame().CommandAction(ID_FILE_EXPORT_IMAGE)->trigger();
    const auto png = qroracle::ReadPng(ReadFile(folder / "out.png"));
    ASSERT_TRUE(png.has_value());
    EXPECT_EQ(png->width, modules * 5);
    ExpectBothReaders(png, text);

    AnswerExportDialog(1, 3);
    m_desktop.QueueSaveFileName(folder / "out.svg");
    Frame().CommandAction(ID_FILE_EXPORT_IMAGE)->trigger();
    ExpectBothReaders(qroracle::RenderSvg(folder / "out.svg"), text);
    // Looks for the size in the SVG source itself: 29 modules at size 3 must appear as width="87".
    // The closing quote keeps 870 from matching.
    EXPECT_NE(ReadFile(folder / "out.svg").find("width=\"" + std::to_string(modules * 3) + "\""),
              std::string::npos);

    // the file dialog offers the one format chosen
    const auto& events = m_desktop.Events();
    ASSERT_FALSE(events.empty());
    ASSERT_EQ(events.back().filters.size(), 1u);
    EXPECT_EQ(events.back().filters[0].pattern, "*.svg");
    EXPECT_EQ(events.back().suggestedName, "qrcode.svg");
    // Requests are recorded in order, so the one before the last belongs to the PNG export.
    EXPECT_EQ(events[events.size() - 2].suggestedName, "qrcode.png");
    EXPECT_EQ(m_desktop.WrittenFiles(), (std::vector<std::string>{folder / "out.png", folder / "out.svg"}));

    // cancelled dialog: nothing asked, nothing written
    AnswerExportDialog(0, 4, false);
    Frame().CommandAction(ID_FILE_EXPORT_IMAGE)->trigger();
    // The folder still holds just the two earlier files, and no queued name is left over, so each
    // of the two exports took its own.
    EXPECT_EQ(EntriesOf(folder.Path()), (std::vector<std::string>{"out.png", "out.svg"}));
    EXPECT_EQ(m_desktop.PendingAnswers(), 0u);
}

TEST_F(SymbolExportTest, ExportToAPlaceThatCannotBeWrittenSaysSo) {
    Start("A");
    TempFolder folder;
    // An empty regular file stands where the path needs a folder, so opening fails with ENOTDIR
    // whatever the user's permissions are.
    WriteFile(folder / "file", "");
    AnswerExportDialog(0, 4);
    m_desktop.QueueSaveFileName(folder / "file/x.png"); // parent is a regular file
    Frame().CommandAction(ID_FILE_EXPORT_IMAGE)->trigger();
    const auto messages = m_desktop.Messages();
    ASSERT_EQ(messages.size(), 1u);
    // The slash binds tighter than the plus signs, so the full path is built first. Only this
    // prefix is compared here; the rest is the system's own error text, checked below through
    // strerror() so that its wording is not fixed in the test.
    const std::string lines = "ファイルオープンエラー\ncannot write " + folder / "file/x.png" + ": ";
    EXPECT_EQ(messages[0].text.substr(0, lines.size()), lines);
    EXPECT_TRUE(messages[0].text.ends_with(std::strerror(ENOTDIR))) << messages[0].text;
    EXPECT_TRUE(m_desktop.WrittenFiles().empty());
}

} // namespace
