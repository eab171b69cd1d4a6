// Screenshots of Mosaikon for the manual: the real program (its application
// object, window and dialogs), driven through its commands.
//
//   help_shots_mosaikon OUTPUT_DIR MOSAIKON_BINARY FIRST_TEXT IMAGE_URL TEXT_FILE OUTPUT_FOLDER
//
// FIRST_TEXT is the command-line text; IMAGE_URL reaches the window from a
// second start of MOSAIKON_BINARY, as a browser's menu entry sends it.
#include "app/Commands.h"
#include "mainapp/BatchDialog.h"
#include "mainapp/LogViewer.h"
#include "mainapp/MainFrame.h"
#include "mainapp/MosaikonApp.h"
#include "mainapp/Panes.h"
#include "mainapp/SetupSheet.h"
#include "mainapp/TextInputDialog.h"
#include "platform/TextNotice.h"
#include "platform/qt/QtTranslations.h"
#include "tests/help/shots/ShotRunner.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

using namespace mosaikon;

namespace {

// The program's visible main window, or null while there is none yet. The first step polls this
// until the window is up.
CMainFrame* Frame() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* frame = qobject_cast<CMainFrame*>(w); frame && frame->isVisible()) return frame;
    return nullptr;
}

// Finds the menu by the batch command it contains, so the driver does not depend on the menu's
// title.
QMenu* ToolsMenu(CMainFrame* frame) {
    for (QAction* a : frame->menuBar()->actions())
        if (a->menu() && a->menu()->actions().contains(frame->CommandAction(mosaikon::ID_BATCH)))
            return a->menu();
    return nullptr;
}

// Runs f once the current event has been handled: a command that opens a
// modal dialog must not run inside the driver's timer.
template <typename F>
void Later(F f) {
    // A zero timer fires when control is back in the event loop, after the step has returned. By
    // then the step's own locals are gone, so f must hold them by value; only variables of main
    // may be held by reference.
    QTimer::singleShot(0, qApp, f);
}

// Returns before the click happens. The button must still exist on the next turn of the event
// loop.
void Press(QWidget* w) {
    Later([w] { QTest::mouseClick(w, Qt::LeftButton); });
}

} // namespace

// Queues all steps first, then starts the timer and hands over to the program, whose event loop
// makes the steps run.
int main(int argc, char** argv) {
    // The program's name plus six arguments. Status 2 keeps a wrong call apart from the 0 and 1
    // the runner ends with.
    if (argc != 7) {
        std::fprintf(stderr,
                     "usage: %s OUTPUT_DIR MOSAIKON_BINARY FIRST_TEXT IMAGE_URL TEXT_FILE OUTPUT_FOLDER\n",
                     argv[0]);
        return 2;
    }
    const QString binary = QString::fromLocal8Bit(argv[2]);
    const QString imageUrl = QString::fromLocal8Bit(argv[4]);
    const QString textFile = QString::fromLocal8Bit(argv[5]);
    const QString outputFolder = QString::fromLocal8Bit(argv[6]);

    // Qt sees only the program's name, so it cannot take one of the driver's arguments for an
    // option of its own. QApplication keeps a reference to the count and uses the array, so both
    // have to outlive app.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    QApplication::setApplicationName(QStringLiteral("Mosaikon"));
    platform::InstallQtTranslations(app);

    shots::ShotRunner runner(QString::fromLocal8Bit(argv[1]));
    // Filled in by steps and used by later ones through reference captures, so both are declared
    // here, where they last until Run returns.
    CMainFrame* frame = nullptr;
    QMenu* tools = nullptr;

    // The condition itself sets frame, which the later steps use without looking it up again; this
    // step has to stay first.
    runner.Add(
        "main window with the command-line text", [&] { return (frame = Frame()) != nullptr; },
        [&] { runner.Capture(QStringLiteral("mosaikon_manualie1.PNG"), {frame}); });

    // A long text typed in the input dialog: its label is shown whole in the
    // history, which scrolls sideways.
    runner.Add("open the input dialog",
               [&] { Later([&] { frame->CommandAction(mosaikon::ID_EDIT_INPUT)->trigger(); }); });
    runner.Add(
        "input dialog", [] { return shots::ModalOf<mosaikon::CTextInputDialog>() != nullptr; },
        [&] {
            shots::ModalOf<mosaikon::CTextInputDialog>()->Field()->setPlainText(
                QStringLiteral("https://www.example.com/shop/item/12345?color=blue"));
        });
    // A step without a condition still waits: its first tick notes the time, and it acts only once
    // 600 ms have passed. That gives the dialog time to paint the text just set.
    runner.Add("input typed", [&] {
        auto* dialog = shots::ModalOf<mosaikon::CTextInputDialog>();
        runner.Capture(QStringLiteral("mosaikon_manual_main2.png"), {dialog});
        dialog->accept();
    });
    // Waits until the input dialog is gone, then scrolls the history to its left end so that the
    // beginning of the label is in the picture.
    runner.Add(
        "long text in the history", [] { return QApplication::activeModalWidget() == nullptr; },
        [&] { frame->LeftTree()->horizontalScrollBar()->setValue(0); });
    runner.Add("history shown", [&] {
        runner.Capture(QStringLiteral("mosaikon_manual_main1.png"), {frame});
        Later([&] { frame->CommandAction(mosaikon::ID_FILE_SAVE_AS)->trigger(); });
    });
    runner.Add(
        "save dialog", [] { return shots::ModalOf<QFileDialog>() != nullptr; },
        [&] {
            QFileDialog* dialog = shots::ModalOf<QFileDialog>();
            // fileNameEdit is the object name of the name field in Qt's own file dialog. If it is
            // not found, the name stays as it is and the shot is still taken.
            if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->setText(QStringLiteral("qrcode.bmp"));
        });
    runner.Add("save dialog filled in", [&] {
        QFileDialog* dialog = shots::ModalOf<QFileDialog>();
        runner.Capture(QStringLiteral("mosaikon_manual_main3.png"), {dialog});
        // Cancelled, so no file is written. The pointer is captured by value because the local
        // variable is gone when this runs.
        Later([dialog] { dialog->reject(); });
    });

    // The tools menu, the batch command under the mouse.
    runner.Add("open the tools menu", [&] {
        tools = ToolsMenu(frame);
        frame->menuBar()->setActiveAction(tools->menuAction());
    });
    runner.Add(
        "tools menu", [&] { return tools->isVisible(); },
        [&] { tools->setActiveAction(frame->CommandAction(mosaikon::ID_BATCH)); });
    runner.Add("batch command highlighted", [&] {
        runner.Capture(QStringLiteral("mosaikon_manualsa6.PNG"), {frame, tools});
        // The menu is closed and the menu bar's highlight cleared before the command starts, so
        // that neither stays open behind the batch dialog or shows in later shots of the window.
        tools->close();
        frame->menuBar()->setActiveAction(nullptr);
        Later([&] { frame->CommandAction(mosaikon::ID_BATCH)->trigger(); });
    });
    runner.Add(
        "batch dialog", [] { return shots::ModalOf<CBatchDialog>() != nullptr; },
        [&] {
            CBatchDialog* dialog = shots::ModalOf<CBatchDialog>();
            dialog->TextFileEdit()->setText(textFile);
            dialog->FolderEdit()->setText(outputFolder);
        });
    runner.Add("batch dialog filled in", [&] {
        CBatchDialog* dialog = shots::ModalOf<CBatchDialog>();
        runner.Capture(QStringLiteral("mosaikon_manualsa7.PNG"), {dialog});
        Press(dialog->OkButton());
    });
    // The message box marks the end of the batch. The runner allows 30 s for a state to be
    // reached, so TEXT_FILE must be short enough to be converted in that time; otherwise the run
    // ends with 1.
    runner.Add(
        "batch finished", [] { return shots::ModalOf<QMessageBox>() != nullptr; },
        [&] {
            QMessageBox* box = shots::ModalOf<QMessageBox>();
            runner.Capture(QStringLiteral("mosaikon_manualsa8.PNG"), {box});
            Press(box->button(QMessageBox::Yes));
        });
    // Yes: the CP932 log, decoded, in our viewer
    runner.Add(
        "log viewer", [] { return shots::ModalOf<CLogViewer>() != nullptr; },
        [&] {
            CLogViewer* viewer = shots::ModalOf<CLogViewer>();
            // Like mosaikon_notices.png, this picture is not among the screenshots listed in
            // ManualPagesTest.cpp.
            runner.Capture(QStringLiteral("mosaikon_logviewer.png"), {viewer});
            Press(viewer->CloseButton());
        });
    // The batch leaves no symbol shown: the empty view says how a text comes in.
    runner.Add(
        "view after the batch", [] { return QApplication::activeModalWidget() == nullptr; },
        [&] { runner.Capture(QStringLiteral("mosaikon_manual_main4.png"), {frame}); });

    // An image address from a second start, then the list's context menu.
    runner.Add(
        "second start with an image address", [] { return QApplication::activeModalWidget() == nullptr; },
        [&] { QProcess::startDetached(binary, {imageUrl}); });
    // The address has arrived when the top row of the list reads exactly as IMAGE_URL was given;
    // any other text there lets the step time out.
    runner.Add(
        "image address in the list",
        [&] {
            QTreeWidgetItem* row = frame->ListView()->topLevelItem(0);
            return row && row->text(0) == imageUrl;
        },
        [&] {
            CRightListView* list = frame->ListView();
            // visualItemRect counts from the viewport's corner, so the click below goes to the
            // viewport and not to the list widget.
            const QPoint at = list->visualItemRect(list->topLevelItem(0)).center();
            Later([list, at] { QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::NoModifier, at); });
        });
    runner.Add(
        "context menu", [&] { return frame->ListView()->ContextMenu()->isVisible(); },
        [&] {
            QMenu* menu = frame->ListView()->ContextMenu();
            const QList<QAction*> items = menu->actions();
            // Index 1 is the second entry, the download. value() gives null if the menu is
            // shorter, where indexing would run past the end.
            menu->setActiveAction(items.value(1));
        });
    runner.Add("download highlighted", [&] {
        QMenu* menu = frame->ListView()->ContextMenu();
        runner.Capture(QStringLiteral("mosaikon_manualie3.PNG"), {frame, menu});
        // actionGeometry counts from the menu's own corner, so the point can be used as it is for
        // a click on the menu.
        const QPoint at = menu->actionGeometry(menu->actions().value(1)).center();
        Later([menu, at] { QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, at); });
    });
    runner.Add(
        "save dialog of the download", [] { return shots::ModalOf<QFileDialog>() != nullptr; },
        [&] {
            // The user goes to the home folder and types a name.
            QFileDialog* dialog = shots::ModalOf<QFileDialog>();
            dialog->setDirectory(QDir::homePath());
        });
    // A step of its own, so that the dialog shows the new folder before the name is typed.
    runner.Add("home folder shown", [&] {
        QFileDialog* dialog = shots::ModalOf<QFileDialog>();
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
            name->setFocus();
            QTest::keyClicks(name, QStringLiteral("sample.png"));
        }
    });
    runner.Add("file name typed", [&] {
        QFileDialog* dialog = shots::ModalOf<QFileDialog>();
        runner.Capture(QStringLiteral("mosaikon_manualie2.PNG"), {dialog});
        Later([dialog] { dialog->reject(); });
    });

    // The settings sheet: two entries ticked, then the bitmap page. Cancel
    // leaves everything as it was.
    runner.Add(
        "open the settings", [] { return QApplication::activeModalWidget() == nullptr; },
        [&] { Later([&] { frame->CommandAction(mosaikon::ID_SETTING)->trigger(); }); });
    runner.Add(
        "settings sheet", [] { return shots::ModalOf<CSetupSheet>() != nullptr; },
        [&] {
            CSetupSheet* sheet = shots::ModalOf<CSetupSheet>();
            // Only an unticked box is clicked, since a click would clear a ticked one; both end up
            // ticked whatever the settings were. The click goes near the left edge, at (6, 10) for
            // a box 20 high, because the middle of a wide box can lie beyond its label, where a
            // click has no effect.
            for (QCheckBox* box : {sheet->Page1().LinkBox(), sheet->Page1().ImageBox()})
                if (!box->isChecked())
                    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
        });
    runner.Add("context-menu page", [&] {
        CSetupSheet* sheet = shots::ModalOf<CSetupSheet>();
        runner.Capture(QStringLiteral("mosaikon_install3.PNG"), {sheet});
        // Tabs count from 0, so this is the second page, whose visibility the next step waits for.
        sheet->Tabs()->setCurrentIndex(1);
    });
    runner.Add(
        "bitmap page", [] { return shots::ModalOf<CSetupSheet>()->Page2().isVisible(); },
        [&] {
            CSetupSheet* sheet = shots::ModalOf<CSetupSheet>();
            runner.Capture(QStringLiteral("mosaikon_install4.PNG"), {sheet});
            Press(sheet->CancelButton());
        });

    // The notices of a UTF-8 symbol too large for the default window, read whole.
    runner.Add(
        "default window with a UTF-8 text", [] { return QApplication::activeModalWidget() == nullptr; },
        [&] {
            // Made small on purpose, so that the symbol of the text below does not fit and its
            // notice appears.
            frame->resize(360, 300);
            // The bytes and the flag come from the same conversion and must be passed on together,
            // as the bytes alone do not tell their encoding.
            const platform::KeptText text =
                platform::TextFromUtf8("価格 100€ https://www.example.com/shop/item/12345?color=blue&size=L");
            frame->ShowText(text.bytes, text.keptAsUtf8);
        });
    runner.Add(
        "notices shown", [&] { return frame->SymbolNotice()->isVisible(); },
        [&] { runner.Capture(QStringLiteral("mosaikon_notices.png"), {frame}); });

    // Only starts the timer. It has to come before Run, which does not return until the program
    // ends; the first tick comes once an event loop is running.
    runner.Start();
    // Created after app and runner, and so destroyed before them.
    CMosaikonApp program;
    // The program gets its name and FIRST_TEXT, as if started with that text on the command line.
    // The closing null is not part of the count of 2.
    char* runArgv[] = {argv[0], argv[3], nullptr};
    return program.Run(2, runArgv);
}
