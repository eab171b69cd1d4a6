// Large desktop text and a dark palette: the dialogs follow the desktop's
// font size (never below their own 9 points), the version dialog's link
// stays readable, and the main window at its default size cuts nothing off.
#include "tests/mainapp/MainAppTestSupport.h"

#include "app/MosaikonTexts.h"
#include "mainapp/DialogUnits.h"
#include "mainapp/SetupSheet.h"
#include "mainapp/VersionDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenuBar>
#include <QSlider>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>

#include <cmath>

using namespace mainapp_test;
using namespace mosaikon;

namespace {

// WCAG 2's contrast ratio, worked out here from the colours themselves.
double Contrast(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& c) {
        const auto lin = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool InDialogFamily(const QFont& font) {
    return font.families().value(0) == QString::fromUtf8(DIALOG_FONT_FAMILIES[0]);
}

// Every label and box of the window shows its whole text inside the window.
void ExpectWhole(QWidget& window) {
    for (QWidget* w : window.findChildren<QWidget*>()) {
        const bool text = qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w);
        if (!text || !w->isVisibleTo(&window)) continue;
        const QString name = qobject_cast<QLabel*>(w) ? qobject_cast<QLabel*>(w)->text()
                                                      : qobject_cast<QAbstractButton*>(w)->text();
        SCOPED_TRACE(name.toStdString());
        EXPECT_GE(w->width(), w->sizeHint().width());
        EXPECT_GE(w->height(), w->fontMetrics().height());
        const QRect inWindow(w->mapTo(&window, QPoint(0, 0)), w->size());
        EXPECT_TRUE(window.rect().contains(inWindow));
    }
}

class LargeTextTest : public FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        m_font = QApplication::font();
    }
    void TearDown() override {
        QApplication::setFont(m_font);
        FrameFixture::TearDown();
    }
    static void SetDesktopPoints(double points) {
        QFont font = QApplication::font();
        font.setPointSizeF(points);
        QApplication::setFont(font);
    }
    QFont m_font;
};

TEST_F(LargeTextTest, DialogFontTakesTheDesktopSizeAsItsFloor) {
    struct Case {
        double desktop;
        double dialog;
    } cases[] = {{7, 9}, {9, 9}, {11, 11}, {16, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desktop);
        SetDesktopPoints(c.desktop);
        const QFont font = DialogFont(QApplication::font());
        EXPECT_DOUBLE_EQ(font.pointSizeF(), c.dialog);
        EXPECT_TRUE(InDialogFamily(font));
    }
}

// A desktop font given in pixels is read as the points it makes.
TEST_F(LargeTextTest, DialogFontOfAPixelSize) {
    QFont pixels = QApplication::font();
    pixels.setPixelSize(60);
    EXPECT_NEAR(DialogFont(pixels).pointSizeF(), QFontInfo(pixels).pointSizeF(), 0.5);
    EXPECT_GT(DialogFont(pixels).pointSizeF(), 16);
}

TEST_F(LargeTextTest, SettingsAndVersionFollowSixteenPoints) {
    SetDesktopPoints(16);
    platform::ProfileSettings settings(m_iniPath.toStdString());
    CSetupSheet sheet(settings, settings);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    for (QWidget* page : {static_cast<QWidget*>(&sheet.Page1()), static_cast<QWidget*>(&sheet.Page2())}) {
        sheet.Tabs()->setCurrentWidget(page);
        QApplication::processEvents();
        EXPECT_DOUBLE_EQ(page->font().pointSizeF(), 16);
        EXPECT_TRUE(InDialogFamily(page->font()));
        ExpectWhole(sheet);
    }
    // the slider and its value, whole, under its label
    EXPECT_TRUE(sheet.Page2().rect().contains(sheet.Page2().Slider()->geometry()));

    CVersionDialog version(m_desktop);
    version.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&version));
    EXPECT_DOUBLE_EQ(version.font().pointSizeF(), 16);
    EXPECT_TRUE(InDialogFamily(version.font()));
    ExpectWhole(version);
}

TEST_F(LargeTextTest, VersionLinkReadsInBothPalettes) {
    CVersionDialog light(m_desktop);
    EXPECT_EQ(light.LinkLabel()->palette().color(QPalette::WindowText), QColor(0, 0, 150));
    EXPECT_GE(Contrast(QColor(0, 0, 150), light.palette().color(QPalette::Window)), 4.5);

    struct Dark {
        QColor window;
        QColor link; // the palette's own link colour
    } darks[] = {
        {QColor(40, 40, 40), QColor(0, 0, 150)}, // the dark blue of a light theme left in place
        {QColor(53, 53, 53), QColor(42, 130, 218)}, // a common dark theme's link blue
        {QColor(0, 0, 0), QColor(0, 0, 255)},
        {QColor(30, 30, 60), QColor(120, 170, 255)},
    };
    for (const Dark& d : darks) {
        SCOPED_TRACE(d.link.name().toStdString() + " on " + d.window.name().toStdString());
        QPalette palette;
        palette.setColor(QPalette::Window, d.window);
        palette.setColor(QPalette::WindowText, QColor(230, 230, 230));
        palette.setColor(QPalette::Link, d.link);
        CVersionDialog dialog(m_desktop);
        dialog.setPalette(palette); // the theme may change while it is open, too
        const QColor shown = dialog.LinkLabel()->palette().color(QPalette::WindowText);
        EXPECT_GE(Contrast(shown, d.window), 4.5) << shown.name().toStdString();
        // still a link colour: blue outweighs red
        EXPECT_GT(shown.blue(), shown.red());
        // the label is painted in that colour
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        const QImage grab = dialog.LinkLabel()->grab().toImage();
        bool found = false;
        for (int y = 0; y < grab.height() && !found; ++y)
            for (int x = 0; x < grab.width() && !found; ++x)
                found = Contrast(QColor(grab.pixel(x, y)), d.window) >= 4.5;
        EXPECT_TRUE(found);
    }
}

TEST_F(LargeTextTest, DefaultWindowCutsNothingAtSixteenPoints) {
    SetDesktopPoints(16);
    const std::string utf8 = "\xF0\x9F\x98\x80 smile"; // outside CP932: the UTF-8 notice
    CMainFrame& frame = Start(utf8, true);
    QApplication::processEvents();
    QMenuBar* bar = frame.menuBar();
    // every menu shows, none behind the menu bar's extension button
    auto* extension = bar->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
    ASSERT_NE(extension, nullptr);
    EXPECT_FALSE(extension->isVisible());
    for (QAction* menu : bar->actions()) {
        SCOPED_TRACE(menu->text().toStdString());
        EXPECT_TRUE(bar->rect().contains(bar->actionGeometry(menu)));
    }
    EXPECT_EQ(bar->actions().last()->text().toStdString(), "ヘルプ(&H)");

    const auto expectWholeStatus = [&](const char* what) {
        SCOPED_TRACE(what);
        QApplication::processEvents();
        QApplication::processEvents();
        int shown = 0;
        for (QLabel* label : frame.statusBar()->findChildren<QLabel*>()) {
            if (!label->isVisible() || label->text().isEmpty()) continue;
            ++shown;
            SCOPED_TRACE(label->text().toStdString());
            const QRect area = label->contentsRect();
            const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, area.width(), 1 << 20),
                                                                   Qt::TextWordWrap, label->text());
            EXPECT_LE(needed.height(), area.height());
            EXPECT_LE(needed.width(), area.width());
            const QRect inBar(label->mapTo(frame.statusBar(), QPoint(0, 0)), label->size());
            EXPECT_TRUE(frame.statusBar()->rect().contains(inBar));
        }
        EXPECT_GT(shown, 0);
    };
    expectWholeStatus("UTF-8 notice");
    frame.ShowText("abc");
    expectWholeStatus("facts");
    frame.ShowText(std::string(600, '7')); // too many modules for the pane: enlarged
    ASSERT_TRUE(frame.SymbolPane()->IsEnlarged());
    expectWholeStatus("enlarged notice");
}

} // namespace
