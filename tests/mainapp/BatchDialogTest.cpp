// The batch dialog, opened from the Tools menu and driven as a user drives it:
// the file and folder buttons, the messages for a missing file or folder, a
// run with its captions, progress, files, log and closing question, and the
// main window without a symbol afterwards.
#include "tests/mainapp/MainAppTestSupport.h"

#include "app/BatchEngine.h"
#include "app/Commands.h"
#include "app/SymbolState.h"
#include "mainapp/BatchDialog.h"
#include "mainapp/PrintTexts.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/ReaderExpectations.h"
#include "tests/support/SameBytes.h"

#include "mainapp/LabelSheetOptions.h"
#include "mainapp/LogViewer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include <fstream>
#include <functional>
#include <iterator>
#include <sys/stat.h>
#include <sys/sysmacros.h>

using namespace mainapp_test;
using namespace mosaikon;
using platform::MessageIcon;
using Shown = platform::ScriptedDesktopServices::Shown;

namespace {

// The dialog puts the path it was given in front of this text, so it starts with a line break. The
// tests build the full message as path + FILE_NOT_FOUND.
const std::string FILE_NOT_FOUND =
    "\nファイルが見つかりません。\n指定したファイル名が正しいかどうか確認してください。";
// This follows the path in the same way, and is expected when the output folder is missing or is a
// plain file.
const std::string FOLDER_NOT_FOUND =
    "\nディレクトリが見つかりません。\n指定したディレクトリ名が正しいかどうか確認してください。";
// It stands alone as the closing message when no line was skipped, and is the first line of the
// closing question when a log was written.
const std::string FINISHED = "QRｺｰﾄﾞの生成が終了しました。";

// Binary mode and stream buffer iterators keep CR, LF and blanks as they are, which the log and
// BMP comparisons need. A file that cannot be opened gives an empty string, so it shows up as a
// mismatch in the caller.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces what an earlier row left in the file. The stream closes on return, so the bytes are
// written out before a dialog reads them.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The file the save command writes for this text at this size.
std::string ExpectedBmp(const std::string& text, int n, const std::string& scratch) {
    // A state of its own, so working out the expected file does not touch the symbol of the main
    // window.
    app::CSymbolState state;
    // The text returned on failure cannot equal a BMP file, so a symbol that was not made fails
    // the byte comparison instead of matching an empty file.
    if (state.ShowSymbol(text) != 1 || !state.WriteSymbolBitmap(scratch, n)) return "(no symbol)";
    return ReadBytes(scratch);
}

// The names are six digits with leading zeros, so sorting by name gives line order. QDir::Files
// leaves out folders, even one called 000001.bmp, which the test with unwritable files relies on.
QStringList BmpFiles(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.bmp")}, QDir::Files, QDir::Name);
}

// Captions the dialog takes while it runs, with the progress shown then.
class CaptionRecorder : public QObject {
public:
    // Qt drops a destroyed filter from the object it watches, so the recorder may go out of scope
    // while the dialog lives on. The dialog must not go first, since m_dialog is a reference.
    explicit CaptionRecorder(CBatchDialog& dialog) : m_dialog(dialog) { dialog.installEventFilter(this); }
    // Qt sends WindowTitleChange after the title is set, so windowTitle() already gives the new
    // caption. The bar is read at the same moment and pairs the caption with the lines finished
    // before it.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_dialog && event->type() == QEvent::WindowTitleChange)
            m_seen.emplace_back(m_dialog.windowTitle().toStdString(), m_dialog.ProgressBar()->value());
        // False passes the event on, so the dialog behaves as it would without the recorder.
        return false;
    }
    std::vector<std::pair<std::string, int>> m_seen;

private:
    CBatchDialog& m_dialog;
};

// Each test works in a folder "out" and with a text file, both under the fixture's temporary
// folder. SetUp makes the folder but only names the text file: a test that needs it writes it with
// WriteBytes first.
class BatchDialogTest : public FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        m_folder = m_dir.filePath(QStringLiteral("out"));
        ASSERT_TRUE(QDir().mkpath(m_folder));
        m_textFile = m_dir.filePath(QStringLiteral("lines.txt"));
    }

    // Opens the dialog through "ツール(&T)" and runs act on it while it is
    // shown modally; a dialog that act leaves open is cancelled afterwards.
    void WithDialog(const std::function<void(CBatchDialog&)>& act) {
        CMainFrame& frame = Frame();
        bool ran = false;
        // The click on the menu entry does not return while the modal dialog is open, so act has
        // to be called from a timer that the dialog's own event loop serves.
        auto* poll = new QTimer(&frame);
        poll->setInterval(20);
        QObject::connect(poll, &QTimer::timeout, [&, poll] {
            // The cast gives null while no modal window is up or a different one is, and the timer
            // then tries again 20 ms later.
            auto* dialog = qobject_cast<CBatchDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible()) return;
            // Stopped before act, because a run inside act handles events too, and another timeout
            // would start act a second time on the same dialog.
            poll->stop();
            ran = true;
            act(*dialog);
            // Without this a dialog that stays open, as after an error message, would keep the
            // menu click below from ever returning.
            if (dialog->isVisible()) QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
        });
        poll->start();
        QMenuBar* bar = frame.menuBar();
        // The Tools menu is found by its place, the third in the bar, so a menu added before it
        // breaks this helper.
        QAction* toolsMenu = bar->actions()[2];
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(toolsMenu).center());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(toolsMenu->menu()));
        QTest::mouseClick(
            toolsMenu->menu(), Qt::LeftButton, {},
            toolsMenu->menu()->actionGeometry(frame.CommandAction(mosaikon::ID_BATCH)).center());
        // The timer belongs to the frame and its slot refers to locals of this function, so it
        // must not outlive the call.
        delete poll;
        // If the dialog never appeared, none of the checks inside act were made. This keeps such a
        // test from passing.
        EXPECT_TRUE(ran);
    }

    // Uses key presses instead of setText, so the field changes as it does under a user's hands.
    // The old text is selected and deleted first, since a field may already be filled.
    static void Type(QLineEdit* edit, const QString& text) {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    static void Fill(CBatchDialog& dialog, const QString& file, const QString& folder) {
        Type(dialog.TextFileEdit(), file);
        Type(dialog.FolderEdit(), folder);
    }
    // The run takes place inside this click: callers read the captions, the bar and the visibility
    // of the dialog right after it.
    static void ClickOk(CBatchDialog& dialog) { QTest::mouseClick(dialog.OkButton(), Qt::LeftButton); }

    // The log lies in the output folder beside the pictures, under a fixed name.
    std::string LogPath() const { return (m_folder + QStringLiteral("/mosaikon.log")).toStdString(); }
    // Asks the menu command itself, so that a symbol state that is right with a command that was
    // not updated is still noticed.
    bool SaveEnabled() { return Frame().CommandAction(mosaikon::ID_FILE_SAVE_AS)->isEnabled(); }

    QString m_folder;
    QString m_textFile;
};

TEST_F(BatchDialogTest, ShowsItsControls) {
    Start();
    WithDialog([](CBatchDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("QRｺｰﾄﾞ一括生成"));
        // The doubled backslashes stand for the visible characters \r\n in the caption, not for a
        // line break.
        EXPECT_EQ(dialog.ReplaceNewlineBox()->text(),
                  QStringLiteral("「\\r\\n」を改行コード(CR/LF)に置き換える(&N)。"));
        EXPECT_FALSE(dialog.ReplaceNewlineBox()->isChecked());
        EXPECT_TRUE(dialog.TextFileEdit()->text().isEmpty());
        EXPECT_TRUE(dialog.FolderEdit()->text().isEmpty());
        EXPECT_EQ(dialog.OkButton()->text(), QStringLiteral("OK"));
        EXPECT_EQ(dialog.CancelButton()->text(), QStringLiteral("ｷｬﾝｾﾙ"));
        EXPECT_EQ(dialog.FileButton()->text(), QStringLiteral("ﾌｧｲﾙ(&F)..."));
        EXPECT_EQ(dialog.FolderButton()->text(), QStringLiteral("ﾌｫﾙﾀﾞ(&D)..."));
        // The default button is the one Return presses in a dialog.
        EXPECT_TRUE(dialog.OkButton()->isDefault());
        EXPECT_FALSE(dialog.ProgressBar()->isVisible());
        // The labels are compared as a sorted list of texts, since findChildren does not follow
        // their places on screen. A missing, changed or extra label makes the lists differ.
        QStringList labels;
        // the output choice after them is an addition of ours (LabelSheetDialog tests)
        for (QLabel* label : dialog.findChildren<QLabel*>())
            if (!dialog.SheetOptions()->isAncestorOf(label)) labels << label->text();
        labels.sort();
        QStringList expected{QStringLiteral("ﾃｷｽﾄﾌｧｲﾙを一行ずつQRｺｰﾄﾞに変換します。"),
                             QStringLiteral("QRｺｰﾄﾞは出力ﾌｫﾙﾀﾞにﾋﾞｯﾄﾏｯﾌﾟ形式で保存されます。"),
                             QStringLiteral("ﾃｷｽﾄﾌｧｲﾙ(&I)"), QStringLiteral("出力ﾌｫﾙﾀﾞ(&O)")};
        expected.sort();
        EXPECT_EQ(labels, expected);
    });
}

TEST_F(BatchDialogTest, FileAndFolderButtonsFillTheEditBoxes) {
    // A cancelled dialog and an accepted but empty answer are separate cases, nullopt and "". In
    // both the edit boxes must keep what they held.
    struct Row {
        std::optional<std::string> file; // the open dialog's answer; nullopt: cancelled
        std::optional<std::string> folder; // the folder browser's answer
        QString fileShown, folderShown;
    };
    const Row rows[] = {
        {"/data/テキスト.txt", "/data/出力", QStringLiteral("/data/テキスト.txt"),
         QStringLiteral("/data/出力")},
        {std::nullopt, std::nullopt, QStringLiteral("before.txt"), QStringLiteral("before")},
        {"", "", QStringLiteral("before.txt"), QStringLiteral("before")},
    };
    Start();
    for (const Row& row : rows) {
        SCOPED_TRACE("answers " + testing::PrintToString(row.file) + ", " +
                     testing::PrintToString(row.folder));
        m_desktop.ClearRecord();
        // The answers are queued before the dialog opens, because the scripted desktop has to have
        // them when the buttons ask.
        row.file ? m_desktop.QueueOpenFileName(*row.file) : m_desktop.QueueOpenCancel();
        row.folder ? m_desktop.QueueFolder(*row.folder) : m_desktop.QueueFolderCancel();
        WithDialog([&](CBatchDialog& dialog) {
            // Text put in beforehand tells a field left alone from one that was cleared: after a
            // cancel it must still read "before.txt".
            Fill(dialog, QStringLiteral("before.txt"), QStringLiteral("before"));
            QTest::mouseClick(dialog.FileButton(), Qt::LeftButton);
            QTest::mouseClick(dialog.FolderButton(), Qt::LeftButton);
            EXPECT_EQ(dialog.TextFileEdit()->text(), row.fileShown);
            EXPECT_EQ(dialog.FolderEdit()->text(), row.folderShown);
        });
        const auto& events = m_desktop.Events();
        // Fatal, since the lines below index both events. Their order is that of the two clicks,
        // file first and then folder.
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0].kind, platform::ScriptedDesktopServices::EventKind::OpenDialog);
        ASSERT_EQ(events[0].filters.size(), 1u);
        EXPECT_EQ(events[0].filters[0].description, "テキスト文書 (*.txt)");
        EXPECT_EQ(events[0].filters[0].pattern, "*.txt");
        EXPECT_EQ(events[0].defaultSuffix, "txt");
        EXPECT_EQ(events[1].kind, platform::ScriptedDesktopServices::EventKind::FolderDialog);
        EXPECT_EQ(events[1].text, "QRｺｰﾄﾞの出力先フォルダを選択してください。");
        // Both requests were met from the queue, so neither button asked more often than expected.
        EXPECT_EQ(m_desktop.UnscriptedRequests(), 0);
    }
}

TEST_F(BatchDialogTest, MissingFileOrFolderIsReportedAndTheDialogStaysOpen) {
    // The text file exists, so each row has just one thing wrong and its message can only come
    // from that.
    WriteBytes(m_textFile.toStdString(), "A\n");
    const QString nowhere = m_dir.filePath(QStringLiteral("nowhere"));
    struct Row {
        QString file, folder;
        std::string message;
    };
    const Row rows[] = {
        {nowhere + ".txt", m_folder, (nowhere + ".txt").toStdString() + FILE_NOT_FOUND},
        {m_folder, m_folder, m_folder.toStdString() + FILE_NOT_FOUND}, // a folder is no text file
        {m_textFile, nowhere, nowhere.toStdString() + FOLDER_NOT_FOUND},
        {m_textFile, m_textFile, m_textFile.toStdString() + FOLDER_NOT_FOUND}, // a file is no folder
    };
    // A symbol is on screen from the start, which makes it possible to see that a refused run does
    // not clear it.
    Start("X");
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.file) + ", " + testing::PrintToString(row.folder));
        m_desktop.ClearRecord();
        WithDialog([&](CBatchDialog& dialog) {
            Fill(dialog, row.file, row.folder);
            ClickOk(dialog);
            // Checked while act still runs, because WithDialog cancels an open dialog straight
            // afterwards.
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(dialog.TextFileEdit()->text(), row.file);
        });
        // Comparing the whole list also proves that one message was shown and not two, for
        // instance one for the file and one for the folder.
        EXPECT_EQ(m_desktop.Messages(), (std::vector<Shown>{{row.message, MessageIcon::None}}));
        EXPECT_TRUE(m_desktop.Questions().empty());
        EXPECT_TRUE(BmpFiles(m_folder).isEmpty());
        // nothing ran: the window keeps its symbol
        EXPECT_TRUE(Frame().SymbolState().HasSymbol());
        EXPECT_TRUE(SaveEnabled());
    }
}

TEST_F(BatchDialogTest, CancelDoesNothing) {
    // File and folder are both valid, so the cancel button is the only reason why nothing is
    // written.
    WriteBytes(m_textFile.toStdString(), "A\n");
    Start("X");
    WithDialog([&](CBatchDialog& dialog) {
        Fill(dialog, m_textFile, m_folder);
        QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
    });
    // No message, question or file dialog reached the desktop.
    EXPECT_TRUE(m_desktop.Events().empty());
    EXPECT_TRUE(BmpFiles(m_folder).isEmpty());
    EXPECT_TRUE(Frame().SymbolState().HasSymbol());
}

TEST_F(BatchDialogTest, RunWritesOneFilePerLineLogsTheRestAndAsks) {
    const std::string A_MARK_B = "A\\r\\nB"; // backslash, r, backslash, n between A and B
    struct Row {
        const char* name;
        std::string input;
        bool replaceNewline;
        std::optional<bool> answer; // the closing question's answer; nullopt: no question
        std::vector<std::pair<QString, std::string>> files; // name and the text it holds
        std::vector<uint64_t> logged;
        std::vector<std::string> captions;
    };
    const Row rows[] = {
        {"A, empty, B; Yes opens the log",
         "A\n\nB\n",
         false,
         true,
         {{"000001.bmp", "A"}, {"000003.bmp", "B"}},
         {2},
         {"000001", "000003"}},
        {"A, empty, B; No opens nothing",
         "A\r\n\r\nB",
         false,
         false,
         {{"000001.bmp", "A"}, {"000003.bmp", "B"}},
         {2},
         {"000001", "000003"}},
        {"every line written: no log, no question",
         "A\nB\n",
         false,
         std::nullopt,
         {{"000001.bmp", "A"}, {"000002.bmp", "B"}},
         {},
         {"000001", "000002"}},
        {"the mark becomes CR LF",
         A_MARK_B + "\n",
         true,
         std::nullopt,
         {{"000001.bmp", "A\r\nB"}},
         {},
         {"000001"}},
        {"the mark stays without the box",
         A_MARK_B + "\n",
         false,
         std::nullopt,
         {{"000001.bmp", A_MARK_B}},
         {},
         {"000001"}},
        {"a line too long for version 10",
         std::string(653, '7') + "\n" + std::string(652, '7') + "\n",
         false,
         false,
         {{"000002.bmp", std::string(652, '7')}},
         {1},
         {"000001", "000002"}},
    };
    // Written before Start, so the setting is there when the window is made. The expected files
    // are made with 77 as well, so a run at a different size fails the byte comparison.
    WriteIni("[Setting]\nBmpSize=77\n");
    const std::string scratch = m_dir.filePath(QStringLiteral("expected.bmp")).toStdString();
    Start("X");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one window and one folder. Without a fresh folder the 000003.bmp of the
        // second row would turn up in the list of the third, which writes two files.
        QDir(m_folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(m_folder));
        m_desktop.ClearRecord();
        // Each run ends without a symbol, so it is brought back here. Otherwise the checks at the
        // end of a later row would hold before its run began.
        Frame().ShowText("X");
        ASSERT_TRUE(SaveEnabled());
        WriteBytes(m_textFile.toStdString(), row.input);
        // Queued only where a question is due. A question in a different row would count as an
        // unscripted request, and an answer nobody took as a pending one.
        if (row.answer) m_desktop.QueueAnswer(*row.answer);

        // Yes shows the log in our viewer, decoded; its button hands the file to the desktop
        QString viewerTitle, viewerText;
        // The log viewer is modal too and opens while WithDialog is still waiting, so it needs a
        // timer of its own. In a row without a viewer the timer finds nothing and ends with the
        // row.
        QTimer viewerPoll;
        viewerPoll.setInterval(20);
        QObject::connect(&viewerPoll, &QTimer::timeout, [&] {
            auto* viewer = qobject_cast<CLogViewer*>(QApplication::activeModalWidget());
            if (!viewer || !viewer->isVisible()) return;
            // Stopped before the clicks so the viewer is handled once, and its title and text are
            // copied before the close button is pressed.
            viewerPoll.stop();
            viewerTitle = viewer->windowTitle();
            viewerText = viewer->Text()->toPlainText();
            EXPECT_TRUE(viewer->Text()->isReadOnly());
            QTest::mouseClick(viewer->OpenButton(), Qt::LeftButton);
            QTest::mouseClick(viewer->CloseButton(), Qt::LeftButton);
        });
        viewerPoll.start();
        std::vector<std::pair<std::string, int>> captions;
        // With -1 as the start, a dialog that never ran cannot be taken for one whose bar stands
        // at 0.
        int progressValue = -1, progressMaximum = -1;
        bool closed = false;
        WithDialog([&](CBatchDialog& dialog) {
            Fill(dialog, m_textFile, m_folder);
            // The click goes to the little square at the left edge. A check box answers only on
            // its square and text, and the middle of a wide widget may lie beyond both.
            if (row.replaceNewline)
                QTest::mouseClick(dialog.ReplaceNewlineBox(), Qt::LeftButton, {},
                                  QPoint(6, dialog.ReplaceNewlineBox()->height() / 2));
            EXPECT_EQ(dialog.ReplaceNewlineBox()->isChecked(), row.replaceNewline);
            CaptionRecorder recorder(dialog);
            ClickOk(dialog);
            // Copied out, since the recorder ends with this lambda and the comparison comes later.
            captions = recorder.m_seen;
            progressValue = dialog.ProgressBar()->value();
            progressMaximum = dialog.ProgressBar()->maximum();
            closed = !dialog.isVisible();
        });
        EXPECT_TRUE(closed);

        // one caption per line that is not empty, the bar counting lines done
        const size_t lines = static_cast<size_t>(std::count(row.input.begin(), row.input.end(), '\n')) +
                             (row.input.back() != '\n');
        // The bar counts finished lines, so the caption for line N comes with N - 1. For
        // "A\n\nB\n" that is 000001 at 0 and 000003 at 2: the empty line moves the bar on without
        // a caption.
        std::vector<std::pair<std::string, int>> expectedCaptions;
        for (const std::string& number : row.captions)
            expectedCaptions.emplace_back("QRｺｰﾄﾞ一括生成【" + number + ".bmp】出力中",
                                          std::stoi(number) - 1);
        EXPECT_EQ(captions, expectedCaptions);
        // A last line without a line break counts as well: "A\r\n\r\nB" has two breaks and one
        // open line, which makes 3, and "A\n\nB\n" has three breaks, also 3.
        EXPECT_EQ(progressMaximum, static_cast<int>(lines));
        EXPECT_EQ(progressValue, static_cast<int>(lines));

        QStringList names;
        for (const auto& [name, text] : row.files) {
            names << name;
            // The batch must give the same bytes as the save command does for this text, not
            // merely a symbol that reads the same.
            EXPECT_TRUE(
                SameBytes(ReadBytes((m_folder + "/" + name).toStdString()), ExpectedBmp(text, 77, scratch)))
                << name.toStdString();
        }
        EXPECT_EQ(BmpFiles(m_folder), names);

        // With nothing skipped there is no log and a plain message closes the run. Otherwise the
        // question takes the place of the message, so just one of the two lists is filled.
        if (row.logged.empty()) {
            EXPECT_FALSE(QFile::exists(QString::fromStdString(LogPath())));
            EXPECT_EQ(m_desktop.Messages(), (std::vector<Shown>{{FINISHED, MessageIcon::Information}}));
            EXPECT_TRUE(m_desktop.Questions().empty());
        } else {
            std::string log = Sjis("以下の行のQRコードを生成しませんでした。") + "\r\n------\r\n";
            for (uint64_t number : row.logged) log += app::BatchNumber(number) + "\r\n";
            EXPECT_EQ(ReadBytes(LogPath()), log);
            EXPECT_TRUE(m_desktop.Messages().empty());
            const std::string question =
                FINISHED + "\n" + LogPath() + "にログファイルを保存しました。\nログファイルを表示しますか？";
            EXPECT_EQ(m_desktop.Questions(), (std::vector<Shown>{{question, MessageIcon::Information}}));
            // An optional without a value is not equal to true, so this holds only for Yes and not
            // for the rows without a question.
            if (row.answer == true) {
                EXPECT_EQ(viewerTitle, QStringLiteral("ログファイル"));
                // The file is decoded from code page 932 for the comparison. CR is taken out on
                // both sides, because a text widget has its own line ends.
                QString shown = QString::fromStdString(platform::Cp932ToUtf8(log));
                shown.remove(QLatin1Char('\r'));
                EXPECT_EQ(viewerText.remove(QLatin1Char('\r')), shown);
                EXPECT_TRUE(
                    viewerText.startsWith(QStringLiteral("以下の行のQRコードを生成しませんでした。")));
            }
        }
        EXPECT_TRUE(row.answer == true || viewerTitle.isEmpty()) << "the log was shown unasked";
        // The desktop gets the file only through the button in the viewer, so after No, or without
        // a question, nothing may have been opened.
        EXPECT_EQ(m_desktop.EditorOpened(),
                  (row.answer == true ? std::vector<std::string>{LogPath()} : std::vector<std::string>{}));
        EXPECT_EQ(m_desktop.UnscriptedRequests(), 0);
        EXPECT_EQ(m_desktop.PendingAnswers(), 0u);

        // the main window ends without a symbol, and save is disabled
        EXPECT_FALSE(Frame().SymbolState().HasText());
        EXPECT_FALSE(Frame().SymbolState().HasSymbol());
        EXPECT_FALSE(SaveEnabled());
    }
}

// The run ends with no symbol on screen, and then nothing looks selected:
// list and view agree. A click on the row shows its symbol again.
TEST_F(BatchDialogTest, AfterARunListAndViewAgree) {
    WriteBytes(m_textFile.toStdString(), "line one\nline two\n");
    m_desktop.QueueAnswer(false);
    CMainFrame& frame = Start(Sjis("一覧のテキスト"));
    WithDialog([&](CBatchDialog& dialog) {
        Fill(dialog, m_textFile, m_folder);
        ClickOk(dialog);
    });
    EXPECT_EQ(BmpFiles(m_folder).size(), 2);
    EXPECT_EQ(ListTexts(frame), std::vector<std::string>{Sjis("一覧のテキスト")});
    EXPECT_FALSE(frame.SymbolState().HasSymbol());
    EXPECT_TRUE(frame.ListView()->selectedItems().isEmpty());
    EXPECT_TRUE(frame.LeftTree()->selectedItems().isEmpty());
    EXPECT_FALSE(frame.SymbolFactsLabel()->isVisible());

    // Item views take mouse events on their viewport, and visualItemRect is in viewport
    // coordinates, so the centre of the row can be used as it is.
    QTest::mouseClick(frame.ListView()->viewport(), Qt::LeftButton, {},
                      frame.ListView()->visualItemRect(frame.ListView()->topLevelItem(0)).center());
    EXPECT_EQ(frame.ListView()->selectedItems().size(), 1);
    // Reads the symbol back from the pixels on screen, which proves more than the state saying
    // that there is one.
    EXPECT_EQ(DecodeGrab(frame.SymbolView()->grab().toImage()), Sjis("一覧のテキスト"));
    EXPECT_TRUE(frame.SymbolFactsLabel()->isVisible());
    EXPECT_TRUE(frame.CommandAction(ID_FILE_SAVE_AS)->isEnabled());
}

TEST_F(BatchDialogTest, UnwritableFilesAreReportedOncePerRun) {
    // a folder where each BMP file should go: the files cannot be created
    ASSERT_TRUE(QDir(m_folder).mkpath(QStringLiteral("000001.bmp/x")));
    // The folders hold an entry of their own, so they can neither be opened as files nor be
    // replaced by one, as an empty folder might be.
    ASSERT_TRUE(QDir(m_folder).mkpath(QStringLiteral("000002.bmp/x")));
    // The third line has a free name and shows that the run goes on after the failures.
    WriteBytes(m_textFile.toStdString(), "A\nB\nC\n");
    m_desktop.QueueAnswer(false);
    Start();
    bool closed = false;
    WithDialog([&](CBatchDialog& dialog) {
        Fill(dialog, m_textFile, m_folder);
        ClickOk(dialog);
        closed = !dialog.isVisible();
    });
    EXPECT_TRUE(closed);
    // once, naming the first file that failed, once
    const std::string first = QDir(m_folder).filePath(QStringLiteral("000001.bmp")).toStdString();
    ASSERT_EQ(m_desktop.Messages().size(), 1u);
    const std::string text = m_desktop.Messages()[0].text;
    const std::string start = std::string(app::FILE_OPEN_ERROR_TEXT) + "\n";
    EXPECT_EQ(text.substr(0, start.size()), start);
    // Has to come before the next check: if the name were missing, find and rfind would both give
    // npos and be equal.
    EXPECT_NE(text.find(first), std::string::npos) << text;
    // The first and the last place being the same means that the path occurs once.
    EXPECT_EQ(text.find(first), text.rfind(first)) << text;
    EXPECT_EQ(m_desktop.Messages()[0].icon, MessageIcon::None);
    EXPECT_EQ(BmpFiles(m_folder), QStringList{QStringLiteral("000003.bmp")});
    // The failed lines count as skipped, so the question about the log still follows the error
    // message.
    EXPECT_EQ(m_desktop.Questions().size(), 1u);
}

TEST_F(BatchDialogTest, EmptyFileEndsWithTheCompletionMessage) {
    // No lines at all is a valid run: it ends with the usual message and also clears the symbol of
    // the main window.
    WriteBytes(m_textFile.toStdString(), "");
    Start("X");
    WithDialog([&](CBatchDialog& dialog) {
        Fill(dialog, m_textFile, m_folder);
        ClickOk(dialog);
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(m_desktop.Messages(), (std::vector<Shown>{{FINISHED, MessageIcon::Information}}));
    EXPECT_TRUE(BmpFiles(m_folder).isEmpty());
    EXPECT_FALSE(Frame().SymbolState().HasSymbol());
    EXPECT_FALSE(SaveEnabled());
}

// Endless input (a zero device of the test's own) and a long file: the
// キャンセル button shown during the run stops it after the lines in hand, and
// the message says truly what was written.
TEST_F(BatchDialogTest, StopButtonEndsARunAndItsMessageSaysWhatWasWritten) {
    const std::string zero = m_dir.filePath(QStringLiteral("zero")).toStdString();
    // Making a device node needs special rights, and the test stops here where they are missing.
    // Reading it gives zero bytes without end and never a line break, so not even the first line
    // is completed.
    ASSERT_EQ(::mknod(zero.c_str(), S_IFCHR | 0666, ::makedev(1, 5)), 0);
    std::string lines;
    // Enough lines that the run is still busy when the stopper has seen ten files and presses the
    // button.
    for (int i = 1; i <= 200000; ++i) lines += std::to_string(i) + "\n";
    WriteBytes(m_textFile.toStdString(), lines);
    for (const std::string& input : {zero, m_textFile.toStdString()}) {
        SCOPED_TRACE(input);
        // Hidden files are removed too, because the check for leftover .tmp files below would
        // otherwise find those of the previous input.
        for (const QString& name : QDir(m_folder).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(m_folder + QLatin1Char('/') + name);
        m_desktop.ClearRecord();
        Start("X");
        QString stopText;
        bool othersDisabled = false;
        bool stopFocused = false;
        QTimer stopper;
        stopper.setInterval(10);
        // This can fire only if the dialog handles events while it runs. With the endless input
        // the test would not end otherwise.
        QObject::connect(&stopper, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<CBatchDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->IsRunning() || !dialog->StopButton()->isVisible()) return;
            // a file: let some lines be written first
            if (input != zero && BmpFiles(m_folder).size() < 10) return;
            stopper.stop();
            // These states hold only during the run, so they are noted before the button is
            // pressed and checked after the dialog has closed.
            stopText = dialog->StopButton()->text();
            othersDisabled = !dialog->OkButton()->isEnabled() && !dialog->CancelButton()->isEnabled();
            stopFocused = QApplication::focusWidget() == dialog->StopButton();
            // by the mouse, and by the key a keyboard user has
            if (input == zero)
                QTest::mouseClick(dialog->StopButton(), Qt::LeftButton);
            else
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        });
        WithDialog([&](CBatchDialog& dialog) {
            Fill(dialog, QString::fromStdString(input), m_folder);
            // Started after the fields are filled, shortly before the run it is meant to stop.
            stopper.start();
            ClickOk(dialog);
            EXPECT_FALSE(dialog.isVisible());
        });
        EXPECT_EQ(stopText, QStringLiteral("キャンセル"));
        EXPECT_TRUE(othersDisabled);
        EXPECT_TRUE(stopFocused);
        // The files on disk are counted and then looked for in the message, since the number
        // written before the stop differs from run to run. For the endless input it must be 0.
        const qsizetype written = BmpFiles(m_folder).size();
        if (input == zero)
            EXPECT_EQ(written, 0);
        else
            EXPECT_LT(written, 200000);
        ASSERT_EQ(m_desktop.Messages().size(), 1u);
        const std::string message = m_desktop.Messages()[0].text;
        // Searching backwards from position 0 finds the text only at the very start of the
        // message.
        EXPECT_EQ(message.rfind("QRｺｰﾄﾞの生成を中止しました。\n", 0), 0u) << message;
        EXPECT_NE(message.find(std::to_string(written) + "個のファイルを出力しました。"), std::string::npos)
            << message;
        // nothing half-written is left
        EXPECT_TRUE(
            QDir(m_folder).entryList({QStringLiteral(".*.tmp")}, QDir::Files | QDir::Hidden).isEmpty());
        // Start is called again for the next input, so the application of this round has to go
        // first.
        m_app.reset();
    }
}

// The output choice after the Part's controls: BMP files, or one PDF sheet
// of labels whose settings are offered only while it is chosen.
TEST_F(BatchDialogTest, LabelSheetOptionsFollowTheOutputChoice) {
    Start();
    WithDialog([](CBatchDialog& dialog) {
        CLabelSheetOptions* sheet = dialog.SheetOptions();
        EXPECT_EQ(sheet->BmpButton()->text(), QStringLiteral("ﾋﾞｯﾄﾏｯﾌﾟ(BMP)ﾌｧｲﾙ(&B)"));
        EXPECT_EQ(sheet->PdfButton()->text(), QStringLiteral("PDFのラベルシート(&P)"));
        EXPECT_TRUE(sheet->BmpButton()->isChecked());
        EXPECT_FALSE(sheet->PaperBox()->isEnabled());
        QStringList papers;
        for (int i = 0; i < sheet->PaperBox()->count(); ++i) papers << sheet->PaperBox()->itemText(i);
        // The order counts, not only the names: the PDF test below picks B5 by its index, 2.
        EXPECT_EQ(papers, (QStringList{QStringLiteral("A4"), QStringLiteral("A3"), QStringLiteral("B5"),
                                       QStringLiteral("Letter")}));
        EXPECT_EQ(sheet->ColumnsBox()->value(), 4);
        EXPECT_EQ(sheet->RowsBox()->value(), 10);
        EXPECT_EQ(sheet->SideBox()->text(), QStringLiteral("自動"));
        EXPECT_TRUE(sheet->CaptionBox()->isChecked());
        QTest::mouseClick(sheet->PdfButton(), Qt::LeftButton);
        for (QWidget* w : std::initializer_list<QWidget*>{
                 sheet->PaperBox(), sheet->ColumnsBox(), sheet->RowsBox(), sheet->MarginBox(),
                 sheet->GapBox(), sheet->SideBox(), sheet->CaptionBox()})
            EXPECT_TRUE(w->isEnabled());
        // While the box shows 自動 the side has no value, and the sheet is left to choose it.
        // Setting 25 fills the value with 25.0 mm.
        EXPECT_FALSE(sheet->Spec().sideMm);
        sheet->SideBox()->setValue(25);
        EXPECT_EQ(sheet->Spec().sideMm, 25.0);
        // access keys of the added labels are their own in the dialog
        QStringList keys;
        // Goes through the labels and buttons of the whole dialog, so the keys of the added
        // options are held against those beside them.
        for (QWidget* w : dialog.findChildren<QWidget*>()) {
            QString text;
            if (auto* label = qobject_cast<QLabel*>(w)) text = label->text();
            if (auto* button = qobject_cast<QAbstractButton*>(w)) text = button->text();
            const int amp = text.indexOf(QLatin1Char('&'));
            if (amp >= 0 && amp + 1 < text.size()) keys << text.mid(amp + 1, 1).toUpper();
        }
        // A set drops duplicates, so a key used twice makes it smaller than the list.
        EXPECT_EQ(keys.size(), QSet<QString>(keys.begin(), keys.end()).size())
            << keys.join(QLatin1Char(' ')).toStdString();
        // When the variable names a folder, a picture of the dialog with the PDF options chosen is
        // saved there. When it is unset or empty, nothing is written.
        const char* shots = std::getenv("MOSAIKON_SHOTS_DIR");
        if (shots && *shots)
            dialog.grab().save(QString::fromUtf8(shots) + QStringLiteral("/mosaikon_manual_sheet1.png"));
    });
}

TEST_F(BatchDialogTest, LabelSheetRunWritesOnePdfAndLogsSkippedLines) {
    // A UTF-8 file: an address, an empty line (logged), kanji.
    WriteBytes(m_textFile.toStdString(), "https://example.com/a\n\n東京都千代田区\nB\n");
    Start();
    // The empty second line causes a log and with it the question, which is answered with No.
    m_desktop.QueueAnswer(false);
    WithDialog([&](CBatchDialog& dialog) {
        Fill(dialog, m_textFile, m_folder);
        CLabelSheetOptions* sheet = dialog.SheetOptions();
        QTest::mouseClick(sheet->PdfButton(), Qt::LeftButton);
        sheet->PaperBox()->setCurrentIndex(2); // B5
        sheet->ColumnsBox()->setValue(2);
        sheet->RowsBox()->setValue(1);
        ClickOk(dialog);
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_TRUE(BmpFiles(m_folder).isEmpty());
    const std::string pdf = (m_folder + QStringLiteral("/labels.pdf")).toStdString();
    ASSERT_TRUE(QFile::exists(QString::fromStdString(pdf)));
    EXPECT_NE(ReadBytes(LogPath()).find("------\r\n000002\r\n"), std::string::npos);
    ASSERT_EQ(m_desktop.Questions().size(), 1u);
    // B5, 2 x 1: cells of 80 x 237 mm; two pages, the symbols in reading order.
    const std::string expected[] = {"https://example.com/a", Sjis("東京都千代田区"), "B"};
    constexpr int dpi = 200;
    // Millimetres to pixels at the resolution of the rendered page: 80 mm / 25.4 * 200 = 629.9,
    // rounded to 630.
    const auto px = [](double mm) { return static_cast<int>(std::lround(mm / 25.4 * dpi)); };
    for (int label = 0; label < 3; ++label) {
        SCOPED_TRACE(label);
        // The margin is 10 mm and a cell with its gap takes 80 + 2 mm, so labels 0 and 1 start at
        // 10 and 92 on page 1. Label 2 is back at 10 on page 2.
        const double x = 10 + (label % 2) * 82;
        ExpectBothReaders(qroracle::RenderPdfPage(pdf, label / 2 + 1, dpi, {px(x), px(10), px(80), px(237)}),
                          expected[label]);
    }
    EXPECT_FALSE(qroracle::RenderPdfPage(pdf, 3, dpi)) << "two pages only";
    EXPECT_FALSE(SaveEnabled());
}

TEST_F(BatchDialogTest, LabelSheetThatDoesNotFitIsRefusedAndTheDialogStaysOpen) {
    WriteBytes(m_textFile.toStdString(), "A\n");
    Start();
    WithDialog([&](CBatchDialog& dialog) {
        Fill(dialog, m_textFile, m_folder);
        CLabelSheetOptions* sheet = dialog.SheetOptions();
        QTest::mouseClick(sheet->PdfButton(), Qt::LeftButton);
        // The cells come from 210 - 2 * 10 - 3 * 2 = 184 mm over 4 columns and 297 - 2 * 10 - 9 *
        // 2 = 259 mm over 10 rows, so a side of 100 mm fits neither way.
        sheet->SideBox()->setValue(100); // A4 4 x 10 has cells of 46 x 25.9 mm
        ClickOk(dialog);
        EXPECT_TRUE(dialog.isVisible());
    });
    ASSERT_EQ(m_desktop.Messages().size(), 1u);
    EXPECT_EQ(m_desktop.Messages()[0].text, SHEET_DOES_NOT_FIT);
    // The size is checked before anything is written, so a refused sheet leaves neither a PDF nor
    // a log.
    EXPECT_TRUE(QDir(m_folder).isEmpty());
}

} // namespace
