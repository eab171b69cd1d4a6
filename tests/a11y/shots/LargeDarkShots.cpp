// Pictures of Mosaikon as a low-vision user sets up the desktop: a 16 pt
// font and a dark palette. The real application object, window and dialogs,
// each grabbed as it is painted, the focus frame on the control that has it.
//
//   a11y_shots OUTPUT_DIR
#include "mainapp/BatchDialog.h"
#include "mainapp/MainFrame.h"
#include "mainapp/MosaikonApp.h"
#include "mainapp/Panes.h"
#include "mainapp/SetupSheet.h"
#include "mainapp/VersionDialog.h"
#include "platform/qt/QtDesktopServices.h"
#include "tests/support/GuiWaits.h"

#include <QApplication>
#include <QDir>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTest>

#include <cstdio>

using namespace mosaikon;

namespace {

// Each colour is set without naming a colour group, so it holds for active, inactive and disabled
// widgets alike; disabled text is therefore not greyed in the pictures.
QPalette DarkPalette() {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(45, 45, 48));
    dark.setColor(QPalette::WindowText, QColor(235, 235, 235));
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::AlternateBase, QColor(45, 45, 48));
    dark.setColor(QPalette::Text, QColor(235, 235, 235));
    dark.setColor(QPalette::Button, QColor(60, 60, 64));
    dark.setColor(QPalette::ButtonText, QColor(235, 235, 235));
    dark.setColor(QPalette::Highlight, QColor(61, 174, 233));
    dark.setColor(QPalette::HighlightedText, QColor(0, 0, 0));
    dark.setColor(QPalette::Link, QColor(42, 130, 218));
    dark.setColor(QPalette::PlaceholderText, QColor(160, 160, 160));
    dark.setColor(QPalette::ToolTipBase, QColor(60, 60, 64));
    dark.setColor(QPalette::ToolTipText, QColor(235, 235, 235));
    return dark;
}

// Pending events run first, so that a focus move, resize or tab change made just before the call
// has reached the widgets when they are grabbed. A failed save is printed and returned, not fatal,
// and the remaining pictures are still taken.
bool Save(QWidget& w, const QDir& dir, const char* name) {
    QApplication::processEvents();
    const bool saved = w.grab().save(dir.filePath(QString::fromLatin1(name)));
    std::printf("%s %s\n", saved ? "saved" : "FAILED", name);
    return saved;
}

// Both wait results are dropped on purpose: on a desktop that does not activate the window the
// picture is still taken, though the focus frame may then be absent.
void Show(QWidget& w) {
    w.show();
    (void)QTest::qWaitForWindowExposed(&w);
    w.activateWindow();
    (void)QTest::qWaitForWindowActive(&w, ACTIVATION_TIMEOUT_MS);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    // Qt is given the program name alone, so OUTPUT_DIR is not read as one of its options.
    // QApplication keeps a reference to the count, which therefore has to outlive it.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    QApplication::setApplicationName(QStringLiteral("Mosaikon"));
    // Fusion paints from the palette, whereas a native style may ignore parts of it. Style,
    // palette and font are all in place before the first window is built.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(DarkPalette());
    // Changing a copy of the application font keeps its family and alters the size only.
    QFont font = QApplication::font();
    font.setPointSize(16);
    QApplication::setFont(font);
    const QDir dir(QString::fromLocal8Bit(argv[1]));

    platform::QtDesktopServices desktop;
    CMosaikonApp mosaikon(desktop);
    CMainFrame* frame = mosaikon.InitInstance("16pt and dark");
    Show(*frame);
    bool ok = Save(*frame, dir, "mosaikon-16pt-dark.png");
    frame->SymbolPane()->setFocus();
    // Save stands left of && so that it runs even when an earlier picture failed; with ok first,
    // the short circuit would skip it.
    ok = Save(*frame, dir, "mosaikon-16pt-dark-focus-on-symbol.png") && ok;
    frame->ShowText("\xF0\x9F\x98\x80 UTF-8", true);
    ok = Save(*frame, dir, "mosaikon-16pt-dark-utf8-notice.png") && ok;
    // a larger window: the symbol black on white inside the focus frame
    frame->resize(720, 640);
    frame->SymbolPane()->setFocus();
    ok = Save(*frame, dir, "mosaikon-16pt-dark-larger-window.png") && ok;

    CSetupSheet sheet(mosaikon.Settings(), mosaikon.Settings(), frame);
    Show(sheet);
    ok = Save(sheet, dir, "settings-16pt-dark-menu.png") && ok;
    sheet.Tabs()->setCurrentIndex(1);
    ok = Save(sheet, dir, "settings-16pt-dark-bitmap.png") && ok;
    // Hidden before the next dialog is shown, so that one window at a time competes for
    // activation.
    sheet.hide();

    CVersionDialog version(desktop, frame);
    Show(version);
    ok = Save(version, dir, "version-16pt-dark.png") && ok;
    version.hide();

    app::CSymbolState state;
    CBatchDialog batch(*frame, state, desktop, mosaikon.Settings());
    Show(batch);
    ok = Save(batch, dir, "batch-16pt-dark.png") && ok;
    batch.hide();
    frame->close();
    // 1 means that at least one picture was not saved; 2, above, is kept for a wrong command line.
    return ok ? 0 : 1;
}
