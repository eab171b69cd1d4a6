// Every control of the main program shows where the keyboard focus is: a
// frame in the palette's highlight colour along its edges, in a light and a
// dark palette, seen in the pixels of the control as the screen shows it.
#include "tests/mainapp/MainAppTestSupport.h"

#include "mainapp/BatchDialog.h"
#include "mainapp/FocusFrame.h"
#include "mainapp/LabelSheetOptions.h"
#include "mainapp/SetupSheet.h"
#include "mainapp/TextInputDialog.h"
#include "tests/support/GuiWaits.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>

#include <functional>

using namespace mainapp_test;
using namespace mosaikon;

namespace {

QPalette DarkPalette() {
    QPalette dark;
    for (QPalette::ColorRole role :
         {QPalette::Window, QPalette::Button, QPalette::Base, QPalette::AlternateBase})
        dark.setColor(role, QColor(40, 40, 40));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        dark.setColor(role, QColor(230, 230, 230));
    dark.setColor(QPalette::Highlight, QColor(61, 174, 233));
    dark.setColor(QPalette::HighlightedText, QColor(0, 0, 0));
    return dark;
}

// Pixels of the frame's band (the outer two pixels) in the highlight colour.
int HighlightOnEdges(const QImage& image, QRgb highlight) {
    int count = 0;
    const int w = image.width();
    const int h = image.height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool edge = x < CFocusFrame::WIDTH || y < CFocusFrame::WIDTH ||
                              x >= w - CFocusFrame::WIDTH || y >= h - CFocusFrame::WIDTH;
            count += edge && (image.pixel(x, y) & 0xFFFFFF) == (highlight & 0xFFFFFF);
        }
    return count;
}

int EdgePixels(const QImage& image) {
    const int inner = std::max(0, image.width() - 2 * CFocusFrame::WIDTH) *
                      std::max(0, image.height() - 2 * CFocusFrame::WIDTH);
    return image.width() * image.height() - inner;
}

struct Control {
    const char* name;
    QWidget* widget;
    QWidget* elsewhere; // a control of the same window that takes the focus instead
};

class FocusFrameTest : public FrameFixture {
protected:
    // Grabs each control without and with the focus, window by window, in
    // the window's current palette.
    void ExpectFramed(QWidget& window, const std::vector<Control>& controls, const char* paletteName) {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, ACTIVATION_TIMEOUT_MS));
        for (const Control& c : controls) {
            SCOPED_TRACE(std::string(c.name) + ", " + paletteName);
            const QRgb highlight = c.widget->palette().color(QPalette::Active, QPalette::Highlight).rgb();
            c.elsewhere->setFocus();
            QApplication::processEvents();
            ASSERT_FALSE(c.widget->hasFocus());
            const QImage before = c.widget->grab().toImage();
            c.widget->setFocus();
            QApplication::processEvents();
            ASSERT_TRUE(c.widget->hasFocus());
            const QImage after = c.widget->grab().toImage();
            ASSERT_EQ(before.size(), after.size());
            EXPECT_NE(before, after);
            // the whole band is the frame, and it was not there before
            EXPECT_EQ(HighlightOnEdges(after, highlight), EdgePixels(after));
            EXPECT_LT(HighlightOnEdges(before, highlight), EdgePixels(before) / 2);
            // inside the band a line of the base colour parts it from a highlighted row
            const QRgb base = c.widget->palette().color(QPalette::Active, QPalette::Base).rgb();
            EXPECT_EQ(after.pixel(after.width() / 2, CFocusFrame::WIDTH) & 0xFFFFFF, base & 0xFFFFFF);
        }
    }

    void ForBothPalettes(QWidget& window, const std::function<std::vector<Control>()>& controls) {
        ExpectFramed(window, controls(), "light");
        window.setPalette(DarkPalette());
        ExpectFramed(window, controls(), "dark");
    }
};

TEST_F(FocusFrameTest, PanesOfTheMainWindow) {
    CMainFrame& frame = Start("focus");
    ForBothPalettes(frame, [&] {
        return std::vector<Control>{
            {"history", frame.LeftTree(), frame.ListView()},
            {"list", frame.ListView(), frame.LeftTree()},
            {"symbol", frame.SymbolPane(), frame.LeftTree()},
        };
    });
    // the symbol keeps its black and white and is still read with the frame on it
    frame.SymbolPane()->setFocus();
    QApplication::processEvents();
    const QImage pane = frame.SymbolPane()->grab().toImage();
    const int side = std::min(pane.width(), pane.height());
    EXPECT_EQ(DecodeGrab(pane.copy(0, 0, side, side)), std::optional<std::string>("focus"));
}

TEST_F(FocusFrameTest, ControlsOfTheDialogs) {
    CMainFrame& frame = Start();
    app::CSymbolState state;
    platform::ProfileSettings settings(m_iniPath.toStdString());

    CBatchDialog batch(frame, state, m_desktop, settings);
    ForBothPalettes(batch, [&] {
        return std::vector<Control>{
            {"text file", batch.TextFileEdit(), batch.FolderEdit()},
            {"file button", batch.FileButton(), batch.TextFileEdit()},
            {"check box", batch.ReplaceNewlineBox(), batch.TextFileEdit()},
            {"OK", batch.OkButton(), batch.TextFileEdit()},
        };
    });
    batch.hide();

    CSetupSheet sheet(settings, settings);
    ForBothPalettes(sheet, [&] {
        return std::vector<Control>{
            {"tabs", sheet.Tabs()->tabBar(), sheet.OkButton()},
            {"third box", sheet.Page1().ImageBox(), sheet.OkButton()},
            {"cancel", sheet.CancelButton(), sheet.OkButton()},
        };
    });
    sheet.Tabs()->setCurrentIndex(1);
    ForBothPalettes(sheet, [&] {
        return std::vector<Control>{{"slider", sheet.Page2().Slider(), sheet.OkButton()}};
    });
    sheet.hide();

    CTextInputDialog input(&frame, QStringLiteral("abc"));
    ForBothPalettes(input, [&] {
        return std::vector<Control>{{"field", input.Field(), input.PreviewPane()}};
    });
}

} // namespace
