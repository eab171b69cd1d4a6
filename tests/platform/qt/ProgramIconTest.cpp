/*
 * Checks the icons made for three program names: the sizes each offers, a few telling pixels at
 * every size, and that the main program's picture differs from the other two. Sample points scale
 * with the size, so one set of checks serves 16 to 256.
 */
#include "platform/qt/ProgramIcon.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <QImage>
#include <QList>
#include <QPixmap>

using namespace platform;

namespace {

class ProgramIconOf : public testing::TestWithParam<const char*> {};

TEST_P(ProgramIconOf, IsDrawnAtEveryThemeSize) {
    const QIcon icon = ProgramIcon(QString::fromLatin1(GetParam()));
    QList<QSize> expected;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) expected.append(QSize(size, size));
    QList<QSize> sizes = icon.availableSizes();
    // QIcon's size order is not relied on; sorted by width, a missing or extra size fails the
    // comparison.
    std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    EXPECT_EQ(sizes, expected);
    for (const QSize& size : expected) {
        SCOPED_TRACE(testing::PrintToString(size));
        const QImage picture = icon.pixmap(size).toImage();
        ASSERT_EQ(picture.size(), size);
        // the badge's blue edge and white tile, not an empty picture
        EXPECT_GT(picture.pixelColor(size.width() / 2, size.height() / 12).blue(), 150);
        // Integer division keeps the point near the top edge: (8, 1) at 16, (128, 21) at 256.
        EXPECT_GT(picture.pixelColor(size.width() / 2, size.height() / 12).alpha(), 200);
        EXPECT_EQ(picture.pixelColor(0, 0).alpha(), 0); // rounded corner
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramIconOf, testing::Values("Mosaikon", "Mosaigen", "MosaikonHelp"),
                         [](const testing::TestParamInfo<const char*>& tested) {
                             // GoogleTest accepts only unique alphanumeric suffixes, which these
                             // names already are.
                             return std::string(tested.param);
                         });

TEST(ProgramIcon, ProgramsHaveTheirOwnIcons) {
    const QImage main = ProgramIcon(QStringLiteral("Mosaikon")).pixmap(64, 64).toImage();
    EXPECT_NE(main, ProgramIcon(QStringLiteral("Mosaigen")).pixmap(64, 64).toImage());
    EXPECT_NE(main, ProgramIcon(QStringLiteral("MosaikonHelp")).pixmap(64, 64).toImage());
    EXPECT_TRUE(ProgramIcon(QStringLiteral("NoSuchProgram")).isNull());
}

} // namespace
