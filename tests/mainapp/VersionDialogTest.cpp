// The version dialog, opened from the Help menu: its texts, and the link that
// opens only when the press and the release both fall on it.
#include "tests/mainapp/MainAppTestSupport.h"

#include "app/Commands.h"
#include "mainapp/VersionDialog.h"
#include "platform/Settings.h"

#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

using namespace mainapp_test;
using namespace mosaikon;

namespace {

// Drives the dialog the way a user does, by clicks on the menu bar and the menu, and hands it to a
// callback while its modal loop is running.
class VersionDialogTest : public FrameFixture {
protected:
    // Opens the dialog with the mouse through "ヘルプ(&H)" and runs act on it
    // while it is shown modally; act closes it.
    void WithDialog(const std::function<void(CVersionDialog&)>& act) {
        CMainFrame& frame = Frame();
        bool ran = false;
        // The click that opens the dialog does not return until the dialog closes, so the callback
        // has to run from a timer. It repeats because the first ticks may come while only the menu
        // is open; those find no dialog and wait for the next.
        auto* poll = new QTimer(&frame);
        poll->setInterval(20);
        QObject::connect(poll, &QTimer::timeout, [&, poll] {
            auto* dialog = qobject_cast<CVersionDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible()) return;
            // Stopped before act runs, so that events processed inside act cannot start it a
            // second time on the same dialog.
            poll->stop();
            ran = true;
            act(*dialog);
        });
        poll->start();
        QMenuBar* bar = frame.menuBar();
        QMenu* help = bar->actions()[3]->menu();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(bar->actions()[3]).center());
        // The menu must be on screen before the item's rectangle is used as a click position.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
        QTest::mouseClick(help, Qt::LeftButton, {},
                          help->actionGeometry(frame.CommandAction(mosaikon::ID_APP_ABOUT)).center());
        delete poll;
        // Fails when the dialog never appeared, in which case none of the checks in act were made.
        EXPECT_TRUE(ran);
    }
};

TEST_F(VersionDialogTest, ShowsItsLabels) {
    Start();
    WithDialog([this](CVersionDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
        QStringList texts;
        for (QLabel* label : dialog.findChildren<QLabel*>())
            if (!label->text().isEmpty()) texts << label->text();
        // Both lists are sorted, so the order in which the labels were created does not matter,
        // while an extra or missing text still fails.
        texts.sort();
        // the program's own facts: the Qt it runs on and the settings file it reads
        EXPECT_EQ(dialog.SettingsFile(), platform::SettingsFilePath());
        // Together with the line above, this ties the path shown to the fixture's own settings
        // file.
        EXPECT_EQ(dialog.SettingsFile(), m_iniPath.toStdString());
        QStringList expected{QStringLiteral("Mosaikon Version 1.11"),
                             QString::fromUtf8(CVersionDialog::MAKER_LINE),
                             QStringLiteral("Qt ") + QString::fromLatin1(qVersion()),
                             QStringLiteral("設定ファイル: ") + m_iniPath};
        expected.sort();
        EXPECT_EQ(texts, expected);
        EXPECT_EQ(dialog.LinkLabel()->palette().color(QPalette::WindowText), QColor(0, 0, 150));
        auto* ok = dialog.findChild<QPushButton*>();
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->text(), QStringLiteral("OK"));
        EXPECT_TRUE(ok->isDefault());
        // every label whole, inside the dialog
        for (QLabel* label : dialog.findChildren<QLabel*>()) {
            // A label narrower than its size hint would cut off its text.
            EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
            EXPECT_TRUE(dialog.rect().contains(label->geometry())) << label->text().toStdString();
        }
        EXPECT_TRUE(dialog.rect().contains(ok->geometry()));
        // Closes the dialog, which ends the modal loop and lets WithDialog() return.
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(VersionDialogTest, LinkOpensOnlyWhenPressAndReleaseFallOnIt) {
    struct Case {
        const char* name;
        bool pressOnLink;
        bool releaseOnLink;
        bool opens;
    } cases[] = {
        {"press and release on the link", true, true, true},
        {"press on it, release outside", true, false, false},
        {"press outside, release on it", false, true, false},
        {"press and release outside", false, false, false},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with an empty record, so a folder opened in the first case cannot count
        // for a later one.
        m_desktop.ClearRecord();
        WithDialog([&](CVersionDialog& dialog) {
            const QPoint onLink = dialog.LinkLabel()->geometry().center();
            // Ten pixels left of the link and eight above the dialog's bottom edge: with the link
            // starting at x = 60, this is x = 50.
            const QPoint outside(dialog.LinkLabel()->geometry().left() - 10, dialog.height() - 8);
            // The events go to the dialog and not to the label, so the points are in the dialog's
            // coordinates.
            QTest::mousePress(&dialog, Qt::LeftButton, {}, c.pressOnLink ? onLink : outside);
            QTest::mouseMove(&dialog, c.releaseOnLink ? onLink : outside);
            QTest::mouseRelease(&dialog, Qt::LeftButton, {}, c.releaseOnLink ? onLink : outside);
            // The pressed state must be gone after the release, whether or not the link opened.
            EXPECT_FALSE(dialog.LinkPressed());
            // Escape rejects the dialog; without it the modal loop would go on and WithDialog()
            // would not return.
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        // the link opens the settings file's folder
        const std::string folder = QFileInfo(m_iniPath).absolutePath().toStdString();
        EXPECT_EQ(m_desktop.ShellOpened(),
                  c.opens ? std::vector<std::string>{folder} : std::vector<std::string>{});
    }
}

} // namespace
