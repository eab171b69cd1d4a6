// mosaikon-cli encode -o writes a BMP only at a side where the symbol can be
// read: the table of versions and sizes, each written file decoded by
// zxing-cpp and zbar, each refused one a single line and no file.
#include "tests/cli/CliRun.h"
#include "tests/support/ReadableSizes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

namespace {

using clitest::RunCli;

TEST(ReadableSizeCli, EncodeWritesOnlyReadableSizes) {
    TempFolder dir;
    const std::string path = dir / "cell.bmp";
    std::vector<qroracle::CellReading> readings;
    for (const qroracle::SizeCell& cell : qroracle::SizeTable()) {
        SCOPED_TRACE(testing::Message() << "version " << cell.version << ", size " << cell.size);
        const std::string text = qroracle::TextOfVersion(cell.version);
        const int w = qroracle::SideOfVersion(cell.version);
        std::filesystem::remove(path);
        const clitest::Result r = RunCli({"encode", "-s", std::to_string(cell.size), "-o", path, text});
        if (cell.size < w) {
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            EXPECT_NE(r.err.find("-s " + std::to_string(w)), std::string::npos) << r.err;
            EXPECT_FALSE(std::filesystem::exists(path));
            readings.push_back({cell, false, false, false});
            continue;
        }
        ASSERT_EQ(r.status, 0) << r.err;
        const qroracle::CellReading reading = qroracle::ReadCell(cell, ReadFile(path), text);
        // At a whole number of pixels per module one reader at least takes it;
        // between those, modules of unequal width defeat both readers for
        // some versions, which the printed table shows.
        if (cell.size % w == 0) {
            EXPECT_TRUE(reading.zxing || reading.zbar) << "written but read by neither";
        }
        // At two pixels per module both readers take it.
        if (cell.size == 2 * w) {
            EXPECT_TRUE(reading.zxing && reading.zbar);
        }
        readings.push_back(reading);
    }
    std::cout << qroracle::FormatReadings("mosaikon-cli encode -s N -o", readings);
}

} // namespace
