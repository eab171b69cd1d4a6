// Every label of a field, box and button of the batch dialog and the
// settings sheet has an access key, no two of a window the same, and the
// key reaches its control. OK and Cancel answer Return and Escape instead.
#include "tests/mainapp/MainAppTestSupport.h"

#include "app/MosaikonTexts.h"
#include "mainapp/AccessKeys.h"
#include "mainapp/BatchDialog.h"
#include "mainapp/LabelSheetOptions.h"
#include "mainapp/SetupSheet.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>

#include <map>

using namespace mainapp_test;
using namespace mosaikon;

namespace {

// The key a text marks with "&" ("&&" is a plain ampersand), or 0.
QChar AccessKeyOf(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) continue;
        if (text[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text[i + 1].toUpper();
    }
    return {};
}

bool AnswersReturnOrEscape(const QAbstractButton* button) {
    const QString text = button->text();
    return text == QStringLiteral("OK") || text == QString::fromUtf8(BUTTON_CANCEL) ||
           text == QString::fromUtf8(BUTTON_CANCEL_NARROW);
}

// Walks every widget of the window: each label of a field and each button
// or box has a key, and no key is used twice. Returns the control each key
// reaches.
std::map<QChar, QWidget*> ExpectUniqueKeys(QWidget& window) {
    std::map<QChar, QWidget*> keys;
    int labelled = 0;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        QString text;
        QWidget* target = nullptr;
        if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy()) {
            text = label->text();
            target = label->buddy();
        } else if (auto* button = qobject_cast<QAbstractButton*>(w);
                   button && !AnswersReturnOrEscape(button)) {
            text = button->text();
            target = button;
        } else {
            // an explanation, or a value: no key that would lead nowhere
            if (auto* plain = qobject_cast<QLabel*>(w)) {
                EXPECT_TRUE(AccessKeyOf(plain->text()).isNull()) << plain->text().toStdString();
            }
            continue;
        }
        if (text.isEmpty()) continue; // a button of a spin box or tab bar draws a picture
        ++labelled;
        SCOPED_TRACE(text.toStdString());
        const QChar key = AccessKeyOf(text);
        EXPECT_FALSE(key.isNull()) << "no access key";
        if (key.isNull()) continue;
        EXPECT_EQ(keys.count(key), 0u) << "key " << QString(key).toStdString() << " used twice";
        keys[key] = target;
    }
    EXPECT_GT(labelled, 0);
    return keys;
}

// Shows the window and waits until it is the active one (the main window
// shown just before may take its turn first).
bool ShowActive(QWidget& window) {
    window.show();
    return QTest::qWaitFor(
        [&] {
            window.activateWindow();
            return QApplication::activeWindow() == &window;
        },
        5000);
}

class AccessKeyTest : public FrameFixture {};

TEST_F(AccessKeyTest, BatchDialog) {
    CMainFrame& frame = Start();
    app::CSymbolState state;
    platform::ProfileSettings settings(m_iniPath.toStdString());
    CBatchDialog dialog(frame, state, m_desktop, settings);
    const std::map<QChar, QWidget*> keys = ExpectUniqueKeys(dialog);
    // the Part's own keys are among them, the added ones take free letters
    for (QChar key : {u'Y', u'C', u'R', u'M', u'K', u'L', u'T', u'I', u'F', u'O', u'D', u'N', u'B', u'P'})
        EXPECT_EQ(keys.count(key), 1u) << QString(key).toStdString();
    EXPECT_EQ(keys.size(), 14u);

    ASSERT_TRUE(ShowActive(dialog));
    // Alt+key: the field takes the focus, the box and the choice are pressed
    QTest::keyClick(&dialog, Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), dialog.FolderEdit());
    QTest::keyClick(&dialog, Qt::Key_I, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), dialog.TextFileEdit());
    QTest::keyClick(&dialog, Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.ReplaceNewlineBox()->isChecked(); }, 2000));
    QTest::keyClick(&dialog, Qt::Key_P, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.SheetOptions()->PdfButton()->isChecked(); }, 2000));
    dialog.hide();
}

TEST_F(AccessKeyTest, SettingsSheet) {
    platform::ProfileSettings settings(m_iniPath.toStdString());
    CSetupSheet sheet(settings, settings);
    const std::map<QChar, QWidget*> keys = ExpectUniqueKeys(sheet);
    EXPECT_EQ(keys.size(), 4u); // the three boxes and the slider
    EXPECT_EQ(keys.at(u'U'), sheet.Page1().LinkBox());
    EXPECT_EQ(keys.at(u'Q'), sheet.Page1().SelectionBox());
    EXPECT_EQ(keys.at(u'M'), sheet.Page1().ImageBox());
    EXPECT_EQ(keys.at(u'S'), sheet.Page2().Slider());

    ASSERT_TRUE(ShowActive(sheet));
    QTest::keyClick(&sheet, Qt::Key_M, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return sheet.Page1().ImageBox()->isChecked(); }, 2000));
    sheet.Tabs()->setCurrentIndex(1);
    QTest::keyClick(&sheet, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), sheet.Page2().Slider());
    // the value and its unit keep clear of the longer name
    QLabel* name = nullptr;
    for (QLabel* label : sheet.Page2().findChildren<QLabel*>())
        if (label->buddy() == sheet.Page2().Slider()) name = label;
    ASSERT_NE(name, nullptr);
    EXPECT_LT(name->geometry().right(), sheet.Page2().SizeLabel()->geometry().left());
    sheet.hide();
}

TEST(AccessKeys, AddedTheJapaneseWay) {
    EXPECT_EQ(WithAccessKey("ﾌｧｲﾙ...", 'F'), QStringLiteral("ﾌｧｲﾙ(&F)..."));
    EXPECT_EQ(WithAccessKey("置き換える。", 'N'), QStringLiteral("置き換える(&N)。"));
    EXPECT_EQ(WithAccessKey("出力ﾌｫﾙﾀﾞ", 'O'), QStringLiteral("出力ﾌｫﾙﾀﾞ(&O)"));
}

} // namespace
