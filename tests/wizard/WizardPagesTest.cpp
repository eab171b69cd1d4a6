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

// What a screen reader finds on the page: the prompt as its heading, the
// steps as a list with the current one marked, buttons that are buttons (a
// greyed one disabled), and a name on every field.
TEST_P(WizardPagesTest, SaysWhatItsPicturesShow) {
    RHtmlView view;
    ASSERT_TRUE(view.Create());
    view.resize(wizard::FRAME_WIDTH, 320);
    view.show();
    const QString page = QString::fromLatin1(GetParam());
    ASSERT_TRUE(LoadAndWait(view, page));
    const auto run = [&](const char* script) { return RunScript(view, QString::fromLatin1(script)); };

    EXPECT_EQ(run("Array.from(document.querySelectorAll('[role=heading]')).map(function (h) {"
                  "  return h.getAttribute('aria-level') + ':' + h.textContent.trim(); }).join('|')")
                  .toString()
                  .section(QLatin1Char(':'), 0, 0),
              QStringLiteral("1"));
    EXPECT_FALSE(run("document.getElementById('prompt').textContent.trim()").toString().isEmpty());

    const QStringList steps =
        run("Array.from(document.querySelectorAll('ol.steps li')).map(function (li) {"
            "  return (li.getAttribute('aria-current') === 'step' ? '*' : '') + li.textContent; })")
            .toStringList();
    ASSERT_EQ(steps.size(), 6) << steps.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(steps.filter(QStringLiteral("*")).size(), 1) << steps.join(QLatin1Char(' ')).toStdString();
    // the current step is the one whose picture is lit
    EXPECT_EQ(run("document.querySelector('ol.steps [aria-current=step]').textContent").toString(),
              run("document.querySelector('img[src$=\\'_on.png\\'][src^=menu_]').alt").toString());
    EXPECT_EQ(run("document.querySelectorAll('img[src^=menu_]:not([aria-hidden=true])').length").toInt(), 0);

    // every picture button is a button named by its picture, pressed or greyed
    const QStringList buttons = run("Array.from(document.querySelectorAll('#back, #next, #cancel, #preview, "
                                    "#save')).map(function (b) {"
                                    "  var img = b.tagName === 'IMG' ? b : b.querySelector('img');"
                                    "  return b.getAttribute('role') + ':' + (img ? img.alt : '') + ':' +"
                                    "    (b.getAttribute('aria-disabled') === 'true' ? 'off' : 'on'); })")
                                    .toStringList();
    EXPECT_GE(buttons.size(), 3);
    for (const QString& b : buttons) {
        EXPECT_TRUE(b.startsWith(QStringLiteral("button:"))) << b.toStdString();
        EXPECT_FALSE(b.section(QLatin1Char(':'), 1, 1).isEmpty()) << b.toStdString();
    }
    EXPECT_EQ(run("Array.from(document.querySelectorAll('img[src*=_disable]')).every(function (i) {"
                  "  return i.getAttribute('aria-disabled') === 'true'; })")
                  .toBool(),
              true);

    // every field has a name: a label, or the labels it names
    const QStringList nameless =
        run("Array.from(document.querySelectorAll('input, textarea')).filter(function (f) {"
            "  if (f.type === 'hidden') return false;"
            "  var by = (f.getAttribute('aria-labelledby') || '').split(' ').filter(Boolean);"
            "  var text = by.map(function (id) { var e = document.getElementById(id); return e ? "
            "e.textContent : ''; })"
            "    .join('').trim();"
            "  return !text && !(f.labels && f.labels.length && f.labels[0].textContent.trim()); })"
            ".map(function (f) { return f.id; })")
            .toStringList();
    EXPECT_TRUE(nameless.isEmpty()) << nameless.join(QLatin1Char(' ')).toStdString();
    // the size field is named by the whole prompt with its unit, not by the unit alone
    if (page == QLatin1String(wizard::PAGE_SIZE)) {
        EXPECT_EQ(run("document.getElementById('size').getAttribute('aria-labelledby')").toString(),
                  QStringLiteral("prompt size_unit"));
    }
}

// With assistive technology active the size page is read as a heading, its
// field named by prompt and unit, and three buttons, the current step marked.
TEST(WizardAccessibleTreeTest, SizePageAsAScreenReaderReadsIt) {
    // active before the view exists, as when the screen reader runs before the wizard starts
    QAccessible::setActive(true);
    RHtmlView view;
    ASSERT_TRUE(view.Create());
    view.resize(wizard::FRAME_WIDTH, 320);
    view.show();
    ASSERT_TRUE(LoadAndWait(view, QString::fromLatin1(wizard::PAGE_SIZE)));
    const QString prompt = QStringLiteral("QRコードのサイズを設定してください。");
    QStringList found;
    const bool seen =
        WaitForAccessible(view,
                          {AccessibleEntry(QAccessible::Heading, prompt),
                           AccessibleEntry(QAccessible::EditableText, prompt + QStringLiteral(" ピクセル")),
                           AccessibleEntry(QAccessible::Button, QStringLiteral("戻る")),
                           AccessibleEntry(QAccessible::Button, QStringLiteral("次へ")),
                           AccessibleEntry(QAccessible::Button, QStringLiteral("キャンセル")),
                           AccessibleEntry(QAccessible::StaticText, QStringLiteral("サイズ"))},
                          found);
    QAccessible::setActive(false);
    EXPECT_TRUE(seen) << found.join(QLatin1Char(' ')).left(3000).toStdString();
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
