// The wizard's start: its window where the main program's window last stood.
#include "wizard/MosaigenApp.h"
#include "platform/ScriptedDesktopServices.h"
#include "tests/htmlhost/WebTest.h"
#include "wizard/MainFrame.h"
#include "wizard/MainHtmlView.h"
#include "wizard/WizardTexts.h"

#include <QStatusBar>
#include <QTemporaryDir>

#include <fstream>

namespace {

struct PositionCase {
    const char* ini; // nullptr: no settings file
    QPoint position;
};

TEST(MosaigenApp, OpensWhereTheMainWindowStood) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const PositionCase cases[] = {
        {nullptr, QPoint(100, 100)},
        {"[Setting]\nWinPosX=321\nWinPosY=45\n", QPoint(321, 45)},
        {"[Setting]\nWinPosY=60\nBmpSize=200\n", QPoint(100, 60)},
        {"[Other]\nWinPosX=5\n", QPoint(100, 100)},
    };
    int n = 0;
    for (const PositionCase& c : cases) {
        SCOPED_TRACE(c.ini ? c.ini : "no file");
        const QString ini = dir.filePath(QStringLiteral("Mosaikon%1.ini").arg(++n));
        if (c.ini) std::ofstream(ini.toStdString()) << c.ini;
        qputenv("MOSAIKON_INI", ini.toLocal8Bit());
        const std::string before = c.ini ? std::string(c.ini) : std::string();

        platform::ScriptedDesktopServices desktop;
        wizard::CMosaigenApp app(desktop);
        ASSERT_TRUE(app.InitInstance());
        wizard::CMainFrame* frame = app.Frame();
        EXPECT_EQ(frame->pos(), c.position);
        EXPECT_EQ(frame->size(), QSize(wizard::FRAME_WIDTH, wizard::FRAME_HEIGHT));
        EXPECT_EQ(frame->windowTitle(), QString::fromUtf8(wizard::FRAME_TITLE));
        EXPECT_FALSE(frame->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        EXPECT_TRUE(frame->isVisible());
        EXPECT_FALSE(frame->windowIcon().pixmap(32, 32).isNull()); // the icon picture loads
        EXPECT_EQ(frame->Splitter().HiddenColumn(), 1);
        // The wizard writes nothing into the main program's settings.
        std::ifstream in(ini.toStdString());
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
                  before);
    }
}

} // namespace
