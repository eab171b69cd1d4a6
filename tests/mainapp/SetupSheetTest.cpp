// The settings sheet driven as a user drives it: its tabs, the three check
// boxes read from the browser entries' switches, the size slider read when its
// tab is first shown, and what OK and Cancel leave in the settings file, the
// browsers' host-manifest folders and the program's folder.
#include "tests/mainapp/MainAppTestSupport.h"
#include "tests/support/TempFolder.h"

#include "app/Commands.h"
#include "app/browsermenu/BrowserExtension.h"
#include "app/browsermenu/BrowserMenu.h"
#include "mainapp/SetupSheet.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <fstream>
#include <functional>
#include <iterator>

using namespace mainapp_test;
using namespace mosaikon;
using browsermenu::BrowserMenuKind;

namespace {

// Drives the settings sheet with simulated mouse and key events and checks what it leaves on disk.
// RunSheet passes the blocking CSetupSheet::Run to WhileShown, whose timer finds the sheet from
// inside the modal loop, runs the test's act on it and sees that it closes. After that the test
// compares the settings file, the files below the scratch home and the scripted desktop's record.
// m_bAccepted is assigned when Run returns, so act still sees the value from before. The last test
// opens the sheet through the main window's menu instead and has a fixture of its own.
std::string ReadBytes(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    return {std::istreambuf_iterator<char>(in), {}};
}

// The key name comes from the entry table, so the settings text written here uses the same key
// that the sheet reads.
std::string SwitchOf(BrowserMenuKind kind) {
    return std::string(browsermenu::SwitchKey(browsermenu::BrowserMenuEntryOf(kind)));
}

// Runs act on the sheet while it is shown modally; act closes it.
bool WhileShown(QObject* owner, const std::function<void(CSetupSheet&)>& act,
                const std::function<void()>& open) {
    // Stays false if no sheet ever becomes the active modal widget; callers assert on it, since
    // otherwise the expectations inside act would be skipped unnoticed.
    bool ran = false;
    auto* poll = new QTimer(owner);
    poll->setInterval(20);
    // The handler holds ran and act by reference, which is sound because the timer is deleted
    // before this function returns.
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
        auto* sheet = qobject_cast<CSetupSheet*>(QApplication::activeModalWidget());
        // Ticks that come before the sheet is up, or while something else is modal, do nothing;
        // the next one tries again 20 ms later.
        if (!sheet || !sheet->isVisible()) return;
        // Stopped before act runs: act's clicks and waits can process events, and a further tick
        // would start act a second time.
        poll->stop();
        ran = true;
        act(*sheet);
        // An ASSERT that fails inside act leaves only act, with the sheet still open. Without this
        // reject the modal loop would go on and open would not return.
        if (sheet->isVisible()) sheet->reject();
    });
    poll->start();
    // Blocks until the sheet is closed; the timer fires from the event loop that runs in here, so
    // it has to be started first.
    open();
    delete poll;
    return ran;
}

// The click goes to the tab bar itself because tabRect is in the bar's coordinates. It switches
// pages by the same path as a user's click.
void ClickTab(CSetupSheet& sheet, int index) {
    QTabBar* bar = sheet.Tabs()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

// Six pixels from the left edge lies on the check mark's square. The default click position, the
// middle of the widget, can fall beyond the text of a wide box, where QCheckBox ignores it.
void ClickBox(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }

// Drags the slider's handle with the mouse to the left end.
void DragToLeftEnd(QSlider* slider) {
    // The slider's own initStyleOption is protected, so the fields that decide where the handle
    // sits are filled in by hand.
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    const QRect handle =
        slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
    // The press must hit the handle: in the groove it would page or jump the slider rather than
    // start a drag.
    QTest::mousePress(slider, Qt::LeftButton, {}, handle.center());
    QTest::mouseMove(slider, QPoint(handle.center().x() / 2, handle.center().y()));
    // Fifty pixels beyond the left edge, so the value is held at the minimum whatever the handle's
    // width or the style's margins.
    QTest::mouseMove(slider, QPoint(-50, handle.center().y()));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(-50, handle.center().y()));
}

// Runs the sheet without a main window. The paths in m_places lie below m_dir, a temporary folder
// made anew for each test, so the host manifests land there and not in the real home folder.
class SetupSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_iniPath = m_dir.filePath(QStringLiteral("Mosaikon.ini"));
        m_programDir = m_dir.filePath(QStringLiteral("program"));
        // The program folder is created here, but the home folder is not: it comes into being when
        // OK stores the manifests, and until then FilesAtHome finds nothing.
        ASSERT_TRUE(QDir().mkpath(m_programDir));
        m_places.m_strExecutableDirectory = m_programDir.toStdString();
        m_places.m_strExecutablePath = (m_programDir + QStringLiteral("/Mosaikon")).toStdString();
        m_places.m_strSettingsDirectory = m_dir.path().toStdString();
        m_places.m_strHomeDirectory = m_dir.filePath(QStringLiteral("home")).toStdString();
        m_places.m_strConfigDirectory = m_dir.filePath(QStringLiteral("home/.config")).toStdString();
    }
    void WriteIni(const std::string& body) {
        // Binary mode keeps the bytes as given, and the file is closed on return, so a test may
        // also call this while the sheet is open to play another writer.
        std::ofstream out(m_iniPath.toStdString(), std::ios::binary | std::ios::trunc);
        out << body;
    }
    // Reads the key with two different fallbacks to tell a missing key from a stored number.
    // Missing gives -1 and -2, which differ, so nullopt; a stored -7 gives -7 twice and is
    // returned, as is a stored -1.
    std::optional<int> BmpSize() const {
        const platform::ProfileSettings settings(m_iniPath.toStdString());
        const int a = settings.GetProfileInt("Setting", "BmpSize", -1);
        const int b = settings.GetProfileInt("Setting", "BmpSize", -2);
        return a == b ? std::optional<int>(a) : std::nullopt;
    }
    // Opens the sheet as the settings command does and runs act on it.
    bool RunSheet(const std::function<void(CSetupSheet&)>& act) {
        platform::ProfileSettings settings(m_iniPath.toStdString());
        // the switches live in the settings file itself
        bool ran = WhileShown(&m_owner, act, [&] {
            // Run's answer, OK or not, goes to m_bAccepted; RunSheet itself returns whether act
            // ran.
            m_bAccepted = CSetupSheet::Run(nullptr, m_desktop, settings, settings, m_places);
        });
        return ran;
    }
    // The flags stand in the order of BROWSER_MENU_ENTRIES, read from the file afresh and not from
    // the sheet's settings object.
    std::vector<bool> EntriesOn() const {
        const platform::ProfileSettings settings(m_iniPath.toStdString());
        std::vector<bool> on;
        for (const browsermenu::BrowserMenuEntry& entry : browsermenu::BROWSER_MENU_ENTRIES)
            on.push_back(browsermenu::IsBrowserMenuEntryPresent(entry, settings));
        return on;
    }
    // Every file below the home folder, relative to it.
    QStringList FilesAtHome() const {
        QStringList files;
        const QString home = QString::fromStdString(m_places.m_strHomeDirectory);
        // Hidden is needed because the manifests lie below .config and .mozilla, which the
        // iterator would otherwise pass over.
        QDirIterator it(home, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) files << QDir(home).relativeFilePath(it.next());
        // Directory iteration has no fixed order; sorting lets tests compare with a literal list.
        files.sort();
        return files;
    }

    QTemporaryDir m_dir;
    QString m_iniPath, m_programDir;
    browsermenu::BrowserMenuPlaces m_places;
    platform::ScriptedDesktopServices m_desktop;
    // Parent of the polling timer, which WhileShown normally deletes itself.
    QObject m_owner;
    bool m_bAccepted = false;
};

TEST_F(SetupSheetTest, HasTwoTabsAndOkAndCancelOnly) {
    ASSERT_TRUE(RunSheet([](CSetupSheet& sheet) {
        EXPECT_EQ(sheet.windowTitle(), QStringLiteral("設定"));
        ASSERT_EQ(sheet.Tabs()->count(), 2);
        EXPECT_EQ(sheet.Tabs()->tabText(0), QStringLiteral("ｺﾝﾃｷｽﾄﾒﾆｭｰ"));
        EXPECT_EQ(sheet.Tabs()->tabText(1), QStringLiteral("ﾋﾞｯﾄﾏｯﾌﾟ"));
        EXPECT_EQ(sheet.Tabs()->currentIndex(), 0);
        QStringList buttons;
        // The comparison below covers the order of the buttons as well as their texts, so an added
        // or reordered button fails it.
        for (QPushButton* button : sheet.findChildren<QPushButton*>()) buttons << button->text();
        EXPECT_EQ(buttons, (QStringList{QStringLiteral("OK"), QStringLiteral("キャンセル")}));
        EXPECT_EQ(sheet.Page1().LinkBox()->text(), QStringLiteral("MosaikonでURLを表示(&U)"));
        EXPECT_EQ(sheet.Page1().SelectionBox()->text(), QStringLiteral("Mosaikonで選択範囲を表示(&Q)"));
        EXPECT_EQ(sheet.Page1().ImageBox()->text(), QStringLiteral("Mosaikonで画像のURLを表示(&M)"));
        // the entries are the browser extension's: the page names its browsers, not IE
        QStringList intro;
        for (QLabel* label : sheet.Page1().findChildren<QLabel*>()) intro << label->text();
        EXPECT_EQ(intro, QStringList{QStringLiteral(
                             "Chromium・Firefoxのｺﾝﾃｷｽﾄﾒﾆｭｰに\n追加する項目を選択してください。")});
        ClickTab(sheet, 1);
        QStringList labels;
        // The size label is left out because its text is the current number, not a fixed caption.
        for (QLabel* label : sheet.Page2().findChildren<QLabel*>())
            if (label != sheet.Page2().SizeLabel()) labels << label->text();
        EXPECT_EQ(labels, (QStringList{QStringLiteral("ﾋﾞｯﾄﾏｯﾌﾟの保存ｻｲｽﾞを設定してください。"),
                                       QStringLiteral("ﾋﾞｯﾄﾏｯﾌﾟｻｲｽﾞ(&S)"), QStringLiteral("ﾋﾟｸｾﾙ"),
                                       QStringLiteral("[←][→]キーでｻｲｽﾞ変更可能です。")}));
        EXPECT_EQ(sheet.Page2().Slider()->minimum(), 0);
        EXPECT_EQ(sheet.Page2().Slider()->maximum(), 300);
        QTest::mouseClick(sheet.CancelButton(), Qt::LeftButton);
    }));
    EXPECT_FALSE(m_bAccepted);
}

TEST_F(SetupSheetTest, EveryLabelShowsItsWholeText) {
    ASSERT_TRUE(RunSheet([](CSetupSheet& sheet) {
        for (int tab = 0; tab < 2; ++tab) {
            // Each page is brought to the front before it is measured, since a page that has not
            // been shown may not have its final layout.
            ClickTab(sheet, tab);
            QWidget* page = sheet.Tabs()->widget(tab);
            for (QLabel* label : page->findChildren<QLabel*>()) {
                SCOPED_TRACE(label->text().toStdString());
                EXPECT_GE(label->width(), label->sizeHint().width());
                EXPECT_GE(label->height(), label->sizeHint().height());
                // A label's geometry is in its parent's coordinates, so this comparison counts on
                // the labels being direct children of the page.
                EXPECT_TRUE(page->rect().contains(label->geometry()));
            }
        }
        QTest::mouseClick(sheet.CancelButton(), Qt::LeftButton);
    }));
}

TEST_F(SetupSheetTest, BitmapSizeFromSliderAndLabel) {
    struct Row {
        const char* name;
        std::string ini;
        std::function<void(QSlider*)> move; // nothing: the slider is left alone
        int slider; // where it stands when the tab opens
        QString label; // what the label shows then
        QString labelAfter; // after the move
        // Compared with BmpSize(), where nullopt would mean that no key was written.
        std::optional<int> written;
    };
    const auto key = [](Qt::Key k, int times = 1) {
        // Captures by value, as the returned function is called long after key has returned.
        return [k, times](QSlider* slider) {
            slider->setFocus();
            for (int i = 0; i < times; ++i) QTest::keyClick(slider, k);
        };
    };
    // The label and the slider can disagree until the slider is moved. With 500 stored, the slider
    // stands at 300 and the label at 500, and OK writes 500 back; one step left takes the slider
    // from 300 to 299, and from then on the label and the written value follow it. In the same way
    // -7 survives an untouched slider standing at 0.
    const Row rows[] = {
        {"no key: 150, written on OK", "", nullptr, 150, "150", "150", 150},
        {"500: the slider stops at 300, the label keeps 500", "[Setting]\nBmpSize=500\n", nullptr, 300, "500",
         "500", 500},
        {"500, moved one step left", "[Setting]\nBmpSize=500\n", key(Qt::Key_Left), 300, "500", "299", 299},
        {"arrow keys move by one", "[Setting]\nBmpSize=42\n", key(Qt::Key_Right, 3), 42, "42", "45", 45},
        {"dragged to the left end", "[Setting]\nBmpSize=120\n", DragToLeftEnd, 120, "120", "0", 0},
        {"below the range", "[Setting]\nBmpSize=-7\n", nullptr, 0, "-7", "-7", -7},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Also replaces what the previous row's OK stored, so the rows do not depend on each
        // other.
        WriteIni(row.ini);
        const std::string before = ReadBytes(m_iniPath);
        ASSERT_TRUE(RunSheet([&](CSetupSheet& sheet) {
            ClickTab(sheet, 1);
            QSlider* slider = sheet.Page2().Slider();
            EXPECT_EQ(slider->value(), row.slider);
            EXPECT_EQ(sheet.Page2().SizeLabel()->text(), row.label);
            if (row.move) row.move(slider);
            EXPECT_EQ(sheet.Page2().SizeLabel()->text(), row.labelAfter);
            EXPECT_EQ(ReadBytes(m_iniPath), before); // nothing is written while the sheet is open
            QTest::mouseClick(sheet.OkButton(), Qt::LeftButton);
        }));
        EXPECT_TRUE(m_bAccepted);
        EXPECT_EQ(BmpSize(), row.written);
    }
}

TEST_F(SetupSheetTest, SizeIsReadWhenTheTabIsFirstShown) {
    WriteIni("[Setting]\nBmpSize=77\n");
    ASSERT_TRUE(RunSheet([&](CSetupSheet& sheet) {
        // The settings object was made while the file said 77, so seeing 88 shows that the number
        // is fetched when the tab is shown and not when the sheet is built.
        WriteIni("[Setting]\nBmpSize=88\n"); // changed by someone else while the first tab shows
        ClickTab(sheet, 1);
        EXPECT_EQ(sheet.Page2().SizeLabel()->text(), QStringLiteral("88"));
        EXPECT_EQ(sheet.Page2().Slider()->value(), 88);
        ClickTab(sheet, 0);
        WriteIni("[Setting]\nBmpSize=99\n");
        ClickTab(sheet, 1); // read once only
        EXPECT_EQ(sheet.Page2().SizeLabel()->text(), QStringLiteral("88"));
        QTest::mouseClick(sheet.OkButton(), Qt::LeftButton);
    }));
    // OK stores the number the page holds, 88, over the 99 written in the meantime.
    EXPECT_EQ(BmpSize(), 88);
}

TEST_F(SetupSheetTest, BitmapTabNeverOpenedLeavesTheSizeAlone) {
    // The last row has CRLF line ends, spaces and a trailing remark, so even rewriting the same
    // value would probably show in the byte comparison. As no entry is on, OK must not add switch
    // lines either.
    const std::string rows[] = {"", "[Setting]\nBmpSize=77\n", "[Setting]\r\nBmpSize = 500 ; mine\r\n"};
    for (const std::string& ini : rows) {
        SCOPED_TRACE(ini);
        WriteIni(ini);
        ASSERT_TRUE(
            RunSheet([](CSetupSheet& sheet) { QTest::mouseClick(sheet.OkButton(), Qt::LeftButton); }));
        EXPECT_TRUE(m_bAccepted);
        EXPECT_EQ(ReadBytes(m_iniPath), ini);
    }
}

TEST_F(SetupSheetTest, BoxesShowWhichEntriesAreOn) {
    struct Row {
        std::vector<BrowserMenuKind> present;
        bool link, selection, image;
    };
    const Row rows[] = {
        {{}, false, false, false},
        {{BrowserMenuKind::Link}, true, false, false},
        {{BrowserMenuKind::Selection, BrowserMenuKind::Image}, false, true, true},
        {{BrowserMenuKind::Link, BrowserMenuKind::Selection, BrowserMenuKind::Image}, true, true, true},
    };
    for (const Row& row : rows) {
        // switched off entries are written as 0 or not at all
        std::string ini = "[Setting]\n";
        // Builds the file for the row. With only Link present it holds Link's key as 1 and Image's
        // as 0, while Selection has no line, so both ways of being off are covered.
        for (BrowserMenuKind kind :
             {BrowserMenuKind::Link, BrowserMenuKind::Selection, BrowserMenuKind::Image}) {
            if (std::find(row.present.begin(), row.present.end(), kind) != row.present.end())
                ini += SwitchOf(kind) + "=1\n";
            else if (kind == BrowserMenuKind::Image)
                ini += SwitchOf(kind) + "=0\n";
        }
        SCOPED_TRACE(ini);
        WriteIni(ini);
        ASSERT_TRUE(RunSheet([&](CSetupSheet& sheet) {
            EXPECT_EQ(sheet.Page1().LinkBox()->isChecked(), row.link);
            EXPECT_EQ(sheet.Page1().SelectionBox()->isChecked(), row.selection);
            EXPECT_EQ(sheet.Page1().ImageBox()->isChecked(), row.image);
            QTest::mouseClick(sheet.CancelButton(), Qt::LeftButton);
        }));
    }
}

TEST_F(SetupSheetTest, OkRewritesTheEntriesAsTheBoxesSay) {
    // One entry starts on, so the two clicks below test switching off as well as switching on.
    WriteIni("[Setting]\n" + SwitchOf(BrowserMenuKind::Link) + "=1\n");
    ASSERT_TRUE(RunSheet([](CSetupSheet& sheet) {
        EXPECT_TRUE(sheet.Page1().LinkBox()->isChecked());
        ClickBox(sheet.Page1().LinkBox()); // off
        ClickBox(sheet.Page1().SelectionBox()); // on
        ClickTab(sheet, 1); // leaving the page keeps what the boxes say
        QTest::mouseClick(sheet.OkButton(), Qt::LeftButton);
    }));
    EXPECT_TRUE(m_bAccepted);
    EXPECT_EQ(EntriesOn(), (std::vector<bool>{false, true, false}));
    // the browsers find the host beside the program
    EXPECT_EQ(
        FilesAtHome(),
        (QStringList{QStringLiteral(".config/chromium/NativeMessagingHosts/mosaikon.browser_host.json"),
                     QStringLiteral(".config/google-chrome/NativeMessagingHosts/mosaikon.browser_host.json"),
                     QStringLiteral(".mozilla/native-messaging-hosts/mosaikon.browser_host.json")}));
    const std::string chromium =
        ReadBytes(QString::fromStdString(m_places.m_strConfigDirectory) +
                  QStringLiteral("/chromium/NativeMessagingHosts/mosaikon.browser_host.json"));
    // The quotes are part of the search, so the path must be a complete JSON string and not just
    // the start of a longer one.
    EXPECT_NE(chromium.find("\"" + m_programDir.toStdString() + "/mosaikon-browser-host\""),
              std::string::npos);
    // no script pages and no registry file on this desktop
    EXPECT_TRUE(QDir(m_programDir).entryList(QDir::Files).isEmpty());
    // Lists files directly in the settings folder; the program and home folders beside them are
    // directories and do not count.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Mosaikon.ini")});
    EXPECT_TRUE(m_desktop.Messages().empty());
    // the size page was opened: its number is stored too
    EXPECT_EQ(BmpSize(), 150);
}

TEST_F(SetupSheetTest, CancelChangesNothingAnywhere) {
    // Image starts on and the other two off, so the clicks below leave changes in both directions
    // to be discarded.
    WriteIni("[Setting]\nBmpSize=77\n" + SwitchOf(BrowserMenuKind::Image) + "=1\n");
    const std::string iniBefore = ReadBytes(m_iniPath);
    struct Row {
        const char* name;
        std::function<void(CSetupSheet&)> close;
    };
    const Row rows[] = {
        {"Cancel button",
         [](CSetupSheet& sheet) { QTest::mouseClick(sheet.CancelButton(), Qt::LeftButton); }},
        {"Escape", [](CSetupSheet& sheet) { QTest::keyClick(&sheet, Qt::Key_Escape); }},
        {"closed", [](CSetupSheet& sheet) { sheet.close(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Set to true first, so that the false expected afterwards must come from this row's Run
        // and not from an earlier one.
        m_bAccepted = true;
        ASSERT_TRUE(RunSheet([&](CSetupSheet& sheet) {
            ClickBox(sheet.Page1().LinkBox());
            ClickBox(sheet.Page1().SelectionBox());
            ClickBox(sheet.Page1().ImageBox());
            ClickTab(sheet, 1);
            sheet.Page2().Slider()->setFocus();
            QTest::keyClick(sheet.Page2().Slider(), Qt::Key_PageUp);
            // Makes sure there is a changed size to throw away; otherwise an unchanged file would
            // prove nothing about Cancel.
            EXPECT_NE(sheet.Page2().SizeLabel()->text(), QStringLiteral("77"));
            row.close(sheet);
        }));
        EXPECT_FALSE(m_bAccepted);
        EXPECT_EQ(ReadBytes(m_iniPath), iniBefore);
        EXPECT_TRUE(FilesAtHome().isEmpty());
        EXPECT_TRUE(QDir(m_programDir).entryList(QDir::Files).isEmpty());
        EXPECT_TRUE(QDir(m_dir.path()).entryList({QStringLiteral("*.htm")}, QDir::Files).isEmpty());
        EXPECT_TRUE(m_desktop.Events().empty());
    }
}

// The settings command of the main window opens the sheet; its OK stores
// the size and the browser entries' switches in the program's settings file.
class SetupSheetFromFrameTest : public FrameFixture {};

TEST_F(SetupSheetFromFrameTest, ToolsMenuOpensTheSheet) {
    WriteIni("[Setting]\nBmpSize=77\n");
    // the host manifests land here
    const QString home = m_dir.filePath(QStringLiteral("home"));
    // The main window opens the sheet without this test's BrowserMenuPlaces, so the home and
    // configuration folders are redirected through the environment, before the program starts.
    const ScopedEnv homeVariable("HOME", home.toLocal8Bit().constData());
    const ScopedEnv configVariable("XDG_CONFIG_HOME",
                                   (home + QStringLiteral("/.config")).toLocal8Bit().constData());
    CMainFrame& frame = Start();
    struct Row {
        bool ok;
        int written;
    };
    // Cancel has to come first: it must leave 77 and the link switch unset, which the OK row then
    // starts from, one step left giving 76. Both rows use the same running window.
    for (const Row& row : {Row{false, 77}, Row{true, 76}}) {
        SCOPED_TRACE(row.ok ? "OK" : "Cancel");
        const bool ran = WhileShown(
            &frame,
            [&](CSetupSheet& sheet) {
                EXPECT_FALSE(sheet.Page1().LinkBox()->isChecked());
                ClickBox(sheet.Page1().LinkBox());
                ClickTab(sheet, 1);
                sheet.Page2().Slider()->setFocus();
                QTest::keyClick(sheet.Page2().Slider(), Qt::Key_Left);
                QTest::mouseClick(row.ok ? sheet.OkButton() : sheet.CancelButton(), Qt::LeftButton);
            },
            [&] {
                QMenuBar* bar = frame.menuBar();
                // The tools menu is found by position, third in the bar, so a menu inserted before
                // it would break this test.
                QAction* tools = bar->actions()[2];
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(tools).center());
                // On failure this leaves only the lambda; the sheet is then never opened and ran
                // stays false.
                ASSERT_TRUE(QTest::qWaitForWindowExposed(tools->menu()));
                // The click triggers the command, which shows the sheet modally, so the call
                // returns after the sheet has closed.
                QTest::mouseClick(
                    tools->menu(), Qt::LeftButton, {},
                    tools->menu()->actionGeometry(frame.CommandAction(mosaikon::ID_SETTING)).center());
            });
        EXPECT_TRUE(ran);
        EXPECT_EQ(IniValue("BmpSize"), row.written);
        // -12345 is IniValue's fallback for a missing key: after Cancel the switch is absent, not
        // stored as 0.
        EXPECT_EQ(IniValue(SwitchOf(BrowserMenuKind::Link).c_str()), row.ok ? 1 : -12345);
        EXPECT_EQ(QFile::exists(
                      home + QStringLiteral("/.mozilla/native-messaging-hosts/mosaikon.browser_host.json")),
                  row.ok);
        EXPECT_TRUE(m_desktop.Events().empty());
    }
}

} // namespace
