// Every page of the wizard loads from the program under its name, with every
// picture it shows. With MOSAIKON_SCREENSHOT_DIR set, each page is also saved
// there as a PNG picture of the view.
#include "tests/htmlhost/WebTest.h"
#include "wizard/MainFrame.h"
#include "wizard/WizardTexts.h"

#include <QDir>
#include <QFileInfo>
#include <QPixmap>

namespace {

using namespace webtest;

class WizardPagesTest : public ::testing::TestWithParam<const char*> {};

TEST_P(WizardPagesTest, LoadsWithAllItsPictures) {
    RHtmlView view;
    ASSERT_TRUE(view.Create());
    view.resize(wizard::FRAME_WIDTH, 320);
    view.show();
    view.SetHostFlags(HOST_FLAG_NO_CONTEXT_MENU);
    const QString page = QString::fromLatin1(GetParam());
    ASSERT_TRUE(LoadAndWait(view, page));
    EXPECT_EQ(RunScript(view, QStringLiteral("document.title")).toString(),
              QString::fromUtf8(wizard::FRAME_TITLE));
    const QStringList broken =
        RunScript(view,
                  QStringLiteral(
                      "Array.from(document.images).filter(function (i) {"
                      "  return !(i.complete && i.naturalWidth > 0); }).map(function (i) { return i.src; })"))
            .toStringList();
    EXPECT_TRUE(broken.isEmpty()) << broken.join(QLatin1Char(' ')).toStdString();
    // The header, six step pictures and three buttons at least.
    EXPECT_GE(RunScript(view, QStringLiteral("document.images.length")).toInt(), 10);

    const QString folder = qEnvironmentVariable("MOSAIKON_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(WaitForPaint(view));
        const QString file =
            QDir(folder).filePath(QFileInfo(page).completeBaseName() + QStringLiteral(".png"));
        EXPECT_TRUE(view.grab().save(file)) << file.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pages, WizardPagesTest,
    ::testing::Values(wizard::PAGE_KIND, wizard::PAGE_ADDRESS_CARRIER, wizard::PAGE_MAIL_CARRIER,
                      wizard::PAGE_ADDRESS_INPUT, wizard::PAGE_MAIL_INPUT, wizard::PAGE_FREE_INPUT,
                      wizard::PAGE_BOOKMARK_INPUT, wizard::PAGE_SIZE, wizard::PAGE_PREVIEW,
                      wizard::PAGE_SAVE),
    [](const ::testing::TestParamInfo<const char*>& tested) {
        return QFileInfo(QString::fromLatin1(tested.param)).completeBaseName().toStdString();
    });

} // namespace
