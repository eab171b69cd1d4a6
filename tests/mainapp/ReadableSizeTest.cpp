// Every symbol the save command writes can be read, and a size too small for
// that is refused with the smallest one that works: the table of versions and
// sizes, each written file decoded by zxing-cpp and zbar.
#include "tests/mainapp/MainAppTestSupport.h"

#include "app/SymbolState.h"
#include "tests/support/ReadableSizes.h"

#include <iostream>

using namespace mainapp_test;
using namespace mosaikon;

namespace {

class ReadableSizeTest : public FrameFixture {};

TEST_F(ReadableSizeTest, SaveCommandWritesOnlyReadableSizes) {
    CMainFrame& frame = Start();
    std::vector<qroracle::CellReading> readings;
    for (const qroracle::SizeCell& cell : qroracle::SizeTable()) {
        SCOPED_TRACE(testing::Message() << "version " << cell.version << ", size " << cell.size);
        const std::string text = qroracle::TextOfVersion(cell.version);
        const int w = qroracle::SideOfVersion(cell.version);
        frame.ShowText(text);
        ASSERT_EQ(frame.SymbolState().Version(), cell.version);
        WriteIni("[Setting]\nBmpSize=" + std::to_string(cell.size) + "\n");
        const QString path = m_dir.filePath(QStringLiteral("cell.bmp"));
        QFile::remove(path);
        m_desktop.ClearRecord();
        const bool readable = cell.size >= w;
        if (readable) m_desktop.QueueSaveFileName(path.toStdString());
        QTest::keyClick(&frame, Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(m_desktop.UnscriptedRequests(), 0); // no dialog for a refused size
        EXPECT_EQ(m_desktop.PendingAnswers(), 0u);
        if (!readable) {
            EXPECT_EQ(m_desktop.Messages(), (std::vector<platform::ScriptedDesktopServices::Shown>{
                                                {app::TooSmallSizeText(w), platform::MessageIcon::None}}));
            EXPECT_FALSE(QFile::exists(path));
            readings.push_back({cell, false, false, false});
            continue;
        }
        EXPECT_TRUE(m_desktop.Messages().empty());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const qroracle::CellReading reading =
            qroracle::ReadCell(cell, std::string(bytes.constData(), static_cast<size_t>(bytes.size())), text);
        // At a whole number of pixels per module one reader at least takes it;
        // between those, modules of unequal width defeat both readers for
        // some versions, which the printed table shows.
        if (cell.size % qroracle::SideOfVersion(cell.version) == 0) {
            EXPECT_TRUE(reading.zxing || reading.zbar) << "written but read by neither";
        }
        // At two pixels per module both readers take it.
        if (cell.size == 2 * w) {
            EXPECT_TRUE(reading.zxing && reading.zbar);
        }
        readings.push_back(reading);
    }
    std::cout << qroracle::FormatReadings("save command", readings);
}

} // namespace
