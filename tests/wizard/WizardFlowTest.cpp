// The wizard's page flow, its messages and its temporary file, driven through
// the pages as a user would.
#include "tests/support/SameBytes.h"
#include "tests/wizard/WizardTest.h"

#include "image/MonoBitmap.h"
#include "payload/Payload.h"
#include "tests/support/GuiWaits.h"
#include "tests/support/ReadableSizes.h"
#include "wizard/PreviewWindow.h"

#include <QFileInfo>
#include <QLabel>
#include <QTimer>

#include <fstream>
#include <ostream>

namespace payload {

// Takes the wizard from its first page to the saved file by clicks and typed values, and checks
// messages, state and the temporary bitmap on the way. PageView() holds the pages of choices and
// input, SaveView() the size, preview and save pages; NextToSizeStep() crosses from one to the
// other with the payload in State(). An accepted size writes the temporary BMP, which a successful
// save copies and which goes when the wizard closes. m_desktop records messages and dialogs and
// plays back queued answers, so answers are queued before the click and the record is cleared
// between cases. PrintTo sits in the enum's namespace because GoogleTest finds it by
// argument-dependent lookup.
inline void PrintTo(Carrier carrier, std::ostream* os) {
    switch (carrier) {
    case Carrier::DoCoMo: *os << "DoCoMo"; return;
    case Carrier::Au: *os << "Au"; return;
    case Carrier::Vodafone: *os << "Vodafone"; return;
    }
    *os << "Carrier(" << static_cast<int>(carrier) << ")";
}

} // namespace payload

using namespace wizardtest;

namespace {

using Event = platform::ScriptedDesktopServices::EventKind;

TEST_F(WizardTest, NextWithNothingChosenShowsTheMessageAndReloads) {
    // The empty id stands for choosing nothing, so the page expected after it is the same page
    // again.
    ASSERT_TRUE(Choose("", wizard::PAGE_KIND));
    EXPECT_EQ(m_desktop.Messages(), Messages({wizard::MSG_CHOOSE_KIND}));
    for (const char* page : {wizard::PAGE_ADDRESS_CARRIER, wizard::PAGE_MAIL_CARRIER}) {
        SCOPED_TRACE(page);
        m_desktop.ClearRecord();
        // This compares addresses, not text. It works because the loop's list is made from the
        // same constants; a page name written out as a literal need not match.
        const char* kind = page == wizard::PAGE_ADDRESS_CARRIER ? "kind_address" : "kind_mail";
        ASSERT_TRUE(Choose(kind, page));
        ASSERT_TRUE(Choose("", page));
        EXPECT_EQ(m_desktop.Messages(), Messages({wizard::MSG_CHOOSE_CARRIER}));
        // The next round chooses another kind, so it has to start from the kind page.
        ASSERT_TRUE(ClickTo(QStringLiteral("#back"), PageView(), wizard::PAGE_KIND));
    }
    // No step here went past the carrier pages, so the splitter must still hide its second column.
    EXPECT_EQ(m_frame->Splitter().HiddenColumn(), 1);
}

TEST_F(WizardTest, FreeTextEmptyOrOneSpace) {
    ASSERT_TRUE(Choose("kind_free", wizard::PAGE_FREE_INPUT));
    // A planted value: a refusal that cleared or overwrote the payload would show below, where an
    // empty one would not.
    m_frame->State().m_strPayload = "earlier";
    ASSERT_TRUE(ClickTo(QStringLiteral("#next"), PageView(), wizard::PAGE_FREE_INPUT));
    EXPECT_EQ(m_desktop.Messages(), Messages({wizard::MSG_EMPTY_FREE_TEXT}));
    EXPECT_EQ(m_frame->State().m_strPayload, "earlier");
    EXPECT_EQ(Shown(), PageView());

    // One space is text, not emptiness: it passes, and reaches the payload as exactly one space,
    // neither trimmed nor left as an escape.
    Fill("text", " ");
    ASSERT_TRUE(NextToSizeStep());
    EXPECT_EQ(m_frame->State().m_strPayload, " ");
}

// A typed size with its outcome. A positive number is the width of the bitmap that must be
// written; zero and negative both mean a refusal and differ only in the message expected.
struct SizeCase {
    const char* typed;
    int pixels; // 0: out of range; negative: too small to read
};

TEST_F(WizardTest, SizeIsReadAsAtoiAndKeptInRange) {
    ASSERT_TRUE(Choose("kind_free", wizard::PAGE_FREE_INPUT));
    // A version 1 symbol has 21 modules a side, and the quiet zone adds 4 on each side: 21 + 8 =
    // 29, one pixel for each module.
    Fill("text", "Mosaikon"); // version 1: 29 pixels at least
    ASSERT_TRUE(NextToSizeStep());
    // Leading digits count and the rest is dropped: "29a" is 29 and accepted, "12a" is 12, in
    // range but under 29, and "a12" is 0, out of range. " 12" is expected out of range too,
    // although plain atoi would skip the space and read 12.
    const SizeCase cases[] = {{"0", 0},   {"301", 0},   {"29a", 29}, {"a12", 0},  {" 12", 0},
                              {"", 0},    {"-5", 0},    {"1", -1},   {"12a", -1}, {"28", -1},
                              {"29", 29}, {"300", 300}, {"150", 150}};
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.typed);
        m_desktop.ClearRecord();
        if (c.pixels <= 0) {
            // Both are taken before the attempt, as a refusal must leave them alone. The first two
            // cases compare against a file that is still empty, the ones after "29a" against its
            // 29-pixel bitmap.
            const int before = m_frame->State().m_nBitmapSize;
            const std::string written = ReadFile(m_frame->m_strTempBitmap);
            ASSERT_TRUE(EnterSize(c.typed, wizard::PAGE_SIZE));
            if (c.pixels == 0)
                EXPECT_EQ(m_desktop.Messages(), Messages({wizard::MSG_SIZE_RANGE}));
            else
                EXPECT_EQ(m_desktop.Messages(), Messages({app::TooSmallSizeText(29).c_str()}));
            EXPECT_EQ(m_frame->State().m_nBitmapSize, before);
            EXPECT_TRUE(SameBytes(ReadFile(m_frame->m_strTempBitmap), written)); // nothing written
            continue;
        }
        // An accepted size moves on to the preview, so this branch has to go back before the next
        // case can type on the size page.
        ASSERT_TRUE(EnterSize(c.typed, wizard::PAGE_PREVIEW));
        EXPECT_TRUE(m_desktop.Messages().empty());
        EXPECT_EQ(m_frame->State().m_nBitmapSize, c.pixels);
        const std::optional<qroracle::GrayImage> image = ReadMonochromeBmp(m_frame->m_strTempBitmap);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, c.pixels);
        // Back from the preview is a link: the size page comes back fresh.
        ASSERT_TRUE(ClickTo(QStringLiteral("#back"), SaveView(), wizard::PAGE_SIZE));
        // The fresh page shows its default again, not the size just accepted.
        EXPECT_EQ(FieldValue(SaveView(), "size"), QStringLiteral("150"));
    }
    // The last case was 150 pixels. A row of 150 bits is padded to 20 bytes, so the file has 62
    // bytes of headers and palette and 150 * 20 = 3000 of pixels.
    EXPECT_EQ(ReadFile(m_frame->m_strTempBitmap).size(), 3062u);
}

TEST_F(WizardTest, SizeFieldTakesThreeCharacters) {
    ASSERT_TRUE(Choose("kind_free", wizard::PAGE_FREE_INPUT));
    Fill("text", "x");
    ASSERT_TRUE(NextToSizeStep());
    // The limit is read as a property because a browser applies maxlength to typing only; a value
    // set by script could be longer.
    EXPECT_EQ(RunScript(*SaveView(), QStringLiteral("document.getElementById('size').maxLength")).toInt(), 3);
    EXPECT_EQ(FieldValue(SaveView(), "size"), QStringLiteral("150"));
}

TEST_F(WizardTest, BackFromTheSizePageKeepsTheTypedValues) {
    ASSERT_TRUE(GoToInput("kind_address", "carrier_docomo", wizard::PAGE_ADDRESS_CARRIER,
                          wizard::PAGE_ADDRESS_INPUT));
    // Only these two fields are filled. The payload below has no entry for the others, and its
    // second semicolon closes the whole record.
    Fill("name", "Taro");
    Fill("tel1", "110");
    ASSERT_TRUE(NextToSizeStep());
    EXPECT_EQ(m_frame->State().m_strPayload, "MECARD:N:Taro;TEL:110;;");
    // A value other than the default 150, so that a reloaded size page could be told from one that
    // was kept.
    Fill("size", "77");

    // Back is a command here, not a link to another page: the input view is shown again as it was
    // left, with what was typed.
    ASSERT_TRUE(ClickCommand(QStringLiteral("#back")));
    ASSERT_EQ(Shown(), PageView());
    EXPECT_EQ(PageView()->GetLocationName(), QString::fromLatin1(wizard::PAGE_ADDRESS_INPUT));
    EXPECT_EQ(FieldValue(PageView(), "name"), QStringLiteral("Taro"));
    EXPECT_EQ(FieldValue(PageView(), "tel1"), QStringLiteral("110"));

    // Only the name changes. The new payload must combine it with the kept telephone number, which
    // shows that it is built again from the page and not reused.
    Fill("name", "Jiro");
    ASSERT_TRUE(NextToSizeStep());
    EXPECT_EQ(m_frame->State().m_strPayload, "MECARD:N:Jiro;TEL:110;;");
    EXPECT_EQ(SaveView()->GetLocationName(), QString::fromLatin1(wizard::PAGE_SIZE));
    // The size page was kept as well while the input page was in front.
    EXPECT_EQ(FieldValue(SaveView(), "size"), QStringLiteral("77"));
}

TEST_F(WizardTest, ChoosingAuThenDoCoMoGivesDoCoMo) {
    ASSERT_TRUE(
        GoToInput("kind_address", "carrier_au", wizard::PAGE_ADDRESS_CARRIER, wizard::PAGE_ADDRESS_INPUT));
    // The carrier is remembered by the view and not by the page, so it outlives the way back and
    // has to be replaced by the second choice.
    EXPECT_EQ(PageView()->m_carrier, payload::Carrier::Au);
    ASSERT_TRUE(ClickTo(QStringLiteral("#back"), PageView(), wizard::PAGE_ADDRESS_CARRIER));
    ASSERT_TRUE(Choose("carrier_docomo", wizard::PAGE_ADDRESS_INPUT));
    Fill("name", "Taro");
    ASSERT_TRUE(NextToSizeStep());
    // MECARD is the DoCoMo form. Had Au stuck, the name would stand in a NAME1: line instead.
    EXPECT_EQ(m_frame->State().m_strPayload, "MECARD:N:Taro;;");
}

TEST_F(WizardTest, APrefixDifferingInCaseDoesNothing) {
    // Each differs from a real command in letter case alone, except that the last two also carry
    // or lack an argument; a comparison that ignored case would act on them.
    for (const char* command : {"app:TYPE:address", "app:Type:address", "app:Cancel:", "app:FREE:x"}) {
        SCOPED_TRACE(command);
        // Both spies exist before the command is sent, since a signal emitted earlier than its spy
        // is not counted.
        QSignalSpy completed(PageView(), &RHtmlView::documentComplete);
        QSignalSpy closed(m_frame.get(), &wizard::CMainFrame::closed);
        // substring(4) cuts off "app:", so the page's own send() is given "TYPE:address" for the
        // first case.
        ASSERT_TRUE(ScriptCommand(
            PageView(),
            QStringLiteral("send(%1.substring(4));").arg(JsString(QString::fromLatin1(command)))));
        // One more round trip through the page, so a queued close would have run.
        EXPECT_EQ(RunScript(*PageView(), QStringLiteral("document.title")).toString(),
                  QString::fromUtf8(wizard::FRAME_TITLE));
        EXPECT_TRUE(completed.isEmpty());
        EXPECT_TRUE(closed.isEmpty());
        EXPECT_EQ(PageView()->GetLocationName(), QString::fromLatin1(wizard::PAGE_KIND));
        EXPECT_EQ(Shown(), PageView());
    }
    // Neither a message nor any other desktop request came of the four commands.
    EXPECT_TRUE(m_desktop.Events().empty());
}

struct CancelCase {
    const char* name;
    bool sizeAccepted; // the temporary BMP was written before cancel
};

TEST_F(WizardTest, CancelEndsTheWizardAndTheTemporaryFileGoes) {
    // The path is copied because it is still needed once the wizard has closed.
    const std::string temp = m_frame->m_strTempBitmap;
    ASSERT_FALSE(temp.empty());
    // The file is there from the start, before any size is accepted.
    EXPECT_TRUE(Exists(temp));
    EXPECT_TRUE(temp.ends_with(".bmp"));
    EXPECT_EQ(QFileInfo(QString::fromStdString(temp)).fileName().left(3), QStringLiteral("mkn"));
    ASSERT_TRUE(Choose("kind_free", wizard::PAGE_FREE_INPUT));
    Fill("text", "x");
    ASSERT_TRUE(NextToSizeStep());
    ASSERT_TRUE(EnterSize("150", wizard::PAGE_PREVIEW));
    // The size of a 150-pixel bitmap, 62 + 150 * 20: a written file, and not just the empty one,
    // is what cancel has to remove.
    EXPECT_EQ(ReadFile(temp).size(), 3062u);

    // The spy must be in place before the press, or a quick close could be missed.
    QSignalSpy closed(m_frame.get(), &wizard::CMainFrame::closed);
    Press(*SaveView(), QStringLiteral("#cancel"));
    ASSERT_TRUE(Arrived(closed));
    EXPECT_FALSE(m_frame->isVisible());
    EXPECT_FALSE(Exists(temp));
}

TEST_F(WizardTest, CancelOnTheFirstPage) {
    // Even with nothing chosen there is a temporary file to remove.
    const std::string temp = m_frame->m_strTempBitmap;
    QSignalSpy closed(m_frame.get(), &wizard::CMainFrame::closed);
    Press(*PageView(), QStringLiteral("#cancel"));
    ASSERT_TRUE(Arrived(closed));
    EXPECT_FALSE(Exists(temp));
    // Cancel asks nothing: the wizard closes without a message or dialog.
    EXPECT_TRUE(m_desktop.Events().empty());
}

// Escape cancels, on a page of choices and in a text field alike, and Space
// presses a picture button as it presses a button.
TEST_F(WizardTest, KeysCancelAndPressButtons) {
    // Keys and page focus need an active window, so the test waits for activation before it sends
    // any.
    m_frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get(), ACTIVATION_TIMEOUT_MS));
    // Focuses an element and waits until the page reports it as active. Without the wait a key
    // could reach whatever had the focus before.
    const auto focus = [&](const char* id) {
        const QString element = QStringLiteral("document.getElementById('%1')").arg(QLatin1String(id));
        RunScript(*PageView(), element + QStringLiteral(".focus();"));
        return WaitForScript(*PageView(), QStringLiteral("document.activeElement === ") + element);
    };
    ASSERT_TRUE(focus("kind_free"));
    // Made before the keys, so the page load that the second Space starts cannot slip by.
    QSignalSpy done(PageView(), &RHtmlView::documentComplete);
    QTest::keyClick(InputWidget(*PageView()), Qt::Key_Space); // picks the focused choice
    // The page handles the key in its own time; moving the focus before the choice is checked
    // could press Next with nothing chosen.
    ASSERT_TRUE(WaitForScript(*PageView(), QStringLiteral("document.getElementById('kind_free').checked")));
    ASSERT_TRUE(focus("next"));
    QTest::keyClick(InputWidget(*PageView()), Qt::Key_Space);
    ASSERT_TRUE(WaitForPage(*PageView(), done, QString::fromLatin1(wizard::PAGE_FREE_INPUT)));

    const std::string temp = m_frame->m_strTempBitmap;
    QSignalSpy closed(m_frame.get(), &wizard::CMainFrame::closed);
    // The text field has the focus now, so Escape has to get past an element that takes keys
    // itself.
    ASSERT_TRUE(focus("text"));
    QTest::keyClick(InputWidget(*PageView()), Qt::Key_Escape);
    ASSERT_TRUE(Arrived(closed));
    EXPECT_FALSE(m_frame->isVisible());
    EXPECT_FALSE(Exists(temp));
}

// The pages zoom for large text, the size page as the first.
TEST_F(WizardTest, PagesZoomByKeys) {
    m_frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get(), ACTIVATION_TIMEOUT_MS));
    // The helper runs once on each view, as zooming one says nothing about the other.
    ExpectZoomByKeys(*PageView(), InputWidget(*PageView()));
    ASSERT_TRUE(Choose("kind_free", wizard::PAGE_FREE_INPUT));
    Fill("text", "x");
    ASSERT_TRUE(NextToSizeStep());
    // The view has only just come into sight, and its layout has to settle before the zoom is
    // measured.
    ASSERT_TRUE(WaitForLayout(*SaveView()));
    ExpectZoomByKeys(*SaveView(), InputWidget(*SaveView()));
}

TEST_F(WizardTest, PreviewOpensTheTemporaryFile) {
    ASSERT_TRUE(Choose("kind_free", wizard::PAGE_FREE_INPUT));
    Fill("text", "x");
    ASSERT_TRUE(NextToSizeStep());
    ASSERT_TRUE(EnterSize("150", wizard::PAGE_PREVIEW));
    ASSERT_TRUE(ClickCommand(QStringLiteral("#preview")));
    // The program is given the temporary file itself, not a copy, and exactly once.
    EXPECT_EQ(m_desktop.ShellOpened(), std::vector<std::string>{m_frame->m_strTempBitmap});
    EXPECT_TRUE(m_desktop.Messages().empty());
    // Previewing is no step of its own: the wizard stays where it was.
    EXPECT_EQ(SaveView()->GetLocationName(), QString::fromLatin1(wizard::PAGE_PREVIEW));
}

TEST_F(WizardTest, CancelledSaveStaysAndASecondSaveWorks) {
    ASSERT_TRUE(Choose("kind_free", wizard::PAGE_FREE_INPUT));
    Fill("text", "x");
    ASSERT_TRUE(NextToSizeStep());
    ASSERT_TRUE(EnterSize("150", wizard::PAGE_PREVIEW));
    ASSERT_TRUE(ClickTo(QStringLiteral("#next"), SaveView(), wizard::PAGE_SAVE));
    const std::string temp = m_frame->m_strTempBitmap;
    const std::string target = Path("again.bmp");
    // Answers are used in the order queued: the first dialog is cancelled, the second returns the
    // target.
    m_desktop.QueueSaveCancel();
    m_desktop.QueueSaveFileName(target);

    QSignalSpy closed(m_frame.get(), &wizard::CMainFrame::closed);
    // A cancelled dialog leaves page and temporary file as they were, and writes no target.
    ASSERT_TRUE(ClickCommand(QStringLiteral("#save")));
    EXPECT_EQ(SaveView()->GetLocationName(), QString::fromLatin1(wizard::PAGE_SAVE));
    EXPECT_TRUE(Exists(temp));
    EXPECT_FALSE(Exists(target));
    // Read now, because the temporary file is gone after the successful save and could not be
    // compared then.
    const std::string bitmap = ReadFile(temp);

    Press(*SaveView(), QStringLiteral("#save"));
    ASSERT_TRUE(Arrived(closed));
    EXPECT_TRUE(SameBytes(ReadFile(target), bitmap));
    EXPECT_FALSE(Exists(temp));
    // Both dialogs found a queued answer, so no further one was opened.
    EXPECT_EQ(m_desktop.UnscriptedRequests(), 0);
}

// A copy that fails is said with its reason; the wizard stays on the save
// page with its temporary file, and another place can be chosen.
TEST_F(WizardTest, FailedSaveIsReportedAndTheWizardStays) {
    ASSERT_TRUE(Choose("kind_free", wizard::PAGE_FREE_INPUT));
    Fill("text", "x");
    ASSERT_TRUE(NextToSizeStep());
    ASSERT_TRUE(EnterSize("150", wizard::PAGE_PREVIEW));
    ASSERT_TRUE(ClickTo(QStringLiteral("#next"), SaveView(), wizard::PAGE_SAVE));
    const std::string temp = m_frame->m_strTempBitmap;
    const std::string bitmap = ReadFile(temp);
    // A plain file used as a folder makes the copy fail for every user, root included, which a
    // folder without write permission would not. The unnamed stream closes at the end of the
    // statement, so the file is complete.
    std::ofstream(Path("plainfile")) << "a file, not a folder";
    const std::string unwritable = Path("plainfile") + "/symbol.bmp";
    const std::string target = Path("elsewhere.bmp");
    // The first save gets the impossible path, the second a good one.
    m_desktop.QueueSaveFileName(unwritable);
    m_desktop.QueueSaveFileName(target);

    QSignalSpy closed(m_frame.get(), &wizard::CMainFrame::closed);
    ASSERT_TRUE(ClickCommand(QStringLiteral("#save")));
    ASSERT_EQ(m_desktop.Messages().size(), 1u);
    const std::string message = m_desktop.Messages()[0].text;
    // The wizard's own sentence comes first, then a line break, then the system's reason.
    EXPECT_TRUE(message.starts_with(std::string(wizard::MSG_SAVE_FAILED) + "\n")) << message;
    EXPECT_NE(message.find("Not a directory"), std::string::npos) << message; // the reason
    EXPECT_EQ(closed.count(), 0);
    EXPECT_TRUE(m_frame->isVisible());
    EXPECT_EQ(SaveView()->GetLocationName(), QString::fromLatin1(wizard::PAGE_SAVE));
    // The failed copy must not touch its source, which the second save still needs.
    EXPECT_TRUE(SameBytes(ReadFile(temp), bitmap));

    Press(*SaveView(), QStringLiteral("#save"));
    ASSERT_TRUE(Arrived(closed));
    EXPECT_TRUE(SameBytes(ReadFile(target), bitmap));
    EXPECT_FALSE(Exists(temp));
    EXPECT_EQ(m_desktop.UnscriptedRequests(), 0);
}

// Without a program for BMP files (or when it cannot be started) the preview
// shows the bitmap in a window of its own, which zxing-cpp reads.
TEST_F(WizardTest, PreviewWithoutAProgramForBitmapsShowsItsOwnWindow) {
    ASSERT_TRUE(Choose("kind_free", wizard::PAGE_FREE_INPUT));
    Fill("text", "プレビュー");
    ASSERT_TRUE(NextToSizeStep());
    ASSERT_TRUE(EnterSize("57", wizard::PAGE_PREVIEW));
    const std::optional<qroracle::GrayImage> bitmap = ReadMonochromeBmp(m_frame->m_strTempBitmap);
    ASSERT_TRUE(bitmap);
    // What the reader finds in the written file is the standard for the window: the picture shown
    // must decode to the same bytes.
    const std::optional<qroracle::DecodedSymbol> written = qroracle::DecodeWithZxing(*bitmap);
    ASSERT_TRUE(written);

    // Clicks preview; returns what the window showed (empty when none came).
    const auto preview = [&] {
        // Stays empty when no window came, which the last case below relies on.
        std::optional<std::string> shown;
        QTimer poll;
        poll.setInterval(20);
        // The window is modal, so the test cannot look at it after the click; the timer's handler
        // runs while the window is open, reads it and closes it.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* window = qobject_cast<wizard::CPreviewWindow*>(QApplication::activeModalWidget());
            // Nothing to see yet: the next tick, 20 ms later, looks again.
            if (!window || !window->isVisible()) return;
            // Stopped first, so that no later tick handles the same window twice.
            poll.stop();
            EXPECT_EQ(window->windowTitle(), QStringLiteral("QRコードのプレビュー"));
            EXPECT_TRUE(window->HasPicture());
            // The picture is taken as drawn on screen and turned into one grey byte a pixel, the
            // form the reader's image takes.
            const QImage grabbed =
                window->Picture()->grab().toImage().convertToFormat(QImage::Format_Grayscale8);
            qroracle::GrayImage gray(grabbed.width(), grabbed.height());
            for (int y = 0; y < grabbed.height(); ++y)
                for (int x = 0; x < grabbed.width(); ++x) gray.at(x, y) = grabbed.constScanLine(y)[x];
            const auto decoded = qroracle::DecodeWithZxing(gray);
            shown = decoded ? decoded->bytes : std::string("(unreadable)");
            // Closes the window, without which the click could not finish.
            window->reject();
        });
        // Must come before the click, since only the handler closes the window.
        poll.start();
        EXPECT_TRUE(ClickCommand(QStringLiteral("#preview")));
        return shown;
    };
    // With no program at all the desktop is not even asked: ShellOpened() stays empty, and the
    // fallback shows no message.
    m_desktop.SetProgramAvailable(false);
    EXPECT_EQ(preview(), written->bytes);
    EXPECT_TRUE(m_desktop.ShellOpened().empty());
    EXPECT_TRUE(m_desktop.Messages().empty());
    // a program that could not be started: the same window
    m_desktop.ClearRecord();
    m_desktop.SetProgramAvailable(true);
    // A program exists but fails to start. The attempt is on record this time, and the window
    // follows it.
    m_desktop.SetActionResult(false);
    EXPECT_EQ(preview(), written->bytes);
    EXPECT_EQ(m_desktop.ShellOpened(), std::vector<std::string>{m_frame->m_strTempBitmap});
    EXPECT_TRUE(m_desktop.Messages().empty());
    // with a program for it, the desktop's program only
    m_desktop.ClearRecord();
    m_desktop.SetActionResult(true);
    // The program started, so no window may appear beside it.
    EXPECT_EQ(preview(), std::nullopt);
    EXPECT_EQ(m_desktop.ShellOpened(), std::vector<std::string>{m_frame->m_strTempBitmap});
    EXPECT_EQ(SaveView()->GetLocationName(), QString::fromLatin1(wizard::PAGE_PREVIEW));
}

// A payload CP932 cannot hold is written as UTF-8; the size page says so,
// naming the character, before anything is written.
TEST_F(WizardTest, SizePageNamesTheCharactersThatMakeTheSymbolUtf8) {
    ASSERT_TRUE(Choose("kind_free", wizard::PAGE_FREE_INPUT));
    // Everything but the euro sign exists in CP932, so one character alone decides the encoding
    // and must be the one named.
    Fill("text", "日本語のテキスト、ただし€だけ");
    ASSERT_TRUE(NextToSizeStep());
    EXPECT_EQ(m_frame->State().m_strPayload, "日本語のテキスト、ただし€だけ");
    EXPECT_EQ(m_frame->StatusNotice()->text().toStdString(),
              "このQRコードはUTF-8で作られています。CP932にない文字「€」を含むためです。");
    EXPECT_EQ(ReadFile(m_frame->m_strTempBitmap).size(), 0u); // nothing written yet
    // the symbol says its bytes are UTF-8, so a reader shows the text as typed
    EXPECT_TRUE(m_frame->State().m_bPayloadKeptAsUtf8);
    // Builds the symbol directly, without accepting a size, so the temporary file stays out of it.
    m_frame->ShowSymbol(m_frame->State().m_strPayload);
    // The bitmap is made in memory only and handed straight to the reader.
    const std::vector<uint8_t> bmp = image::BuildMonochromeBmp(m_frame->m_symbol.SymbolImage(), 150);
    const auto read =
        qroracle::DecodeWithZxing(*qroracle::MonochromeBmpImage(std::string(bmp.begin(), bmp.end())));
    ASSERT_TRUE(read.has_value());
    // The ECI mark is what tells a reader the encoding; without it the bytes could be shown in
    // another one.
    EXPECT_TRUE(read->hasEci);
    EXPECT_EQ(read->text, "日本語のテキスト、ただし€だけ");
    // back on the input pages the idle text returns; a CP932 payload has no notice
    ASSERT_TRUE(ClickCommand(QStringLiteral("#back")));
    EXPECT_EQ(m_frame->StatusNotice()->text().toStdString(), wizard::PUBLISHER_NOTICE);
    // All of this fits CP932, so both the notice and the flag from the first text must go.
    Fill("text", "日本語");
    ASSERT_TRUE(NextToSizeStep());
    EXPECT_EQ(m_frame->StatusNotice()->text().toStdString(), wizard::PUBLISHER_NOTICE);
    EXPECT_FALSE(m_frame->State().m_bPayloadKeptAsUtf8);
}

TEST_F(WizardTest, APayloadTooLongForAnySymbolWritesNothing) {
    // A free text is refused on its own page (below); an address-book entry
    // reaches the size step.
    ASSERT_TRUE(GoToInput("kind_address", "carrier_docomo", wizard::PAGE_ADDRESS_CARRIER,
                          wizard::PAGE_ADDRESS_INPUT));
    // Set by script, which is quick and not held to any maxlength of the field.
    RunScript(*PageView(), QStringLiteral("document.getElementById('name').value = 'x'.repeat(3000);"));
    ASSERT_TRUE(NextToSizeStep());
    // With its frame the entry is 9 + 3000 + 2 = 3011 bytes, more than the 2953 that the largest
    // symbol holds as bytes.
    ASSERT_EQ(m_frame->State().m_strPayload, "MECARD:N:" + std::string(3000, 'x') + ";;");
    Fill("size", "150");
    // The size itself is fine; the refusal is about the payload, and the page stays with its 150.
    ASSERT_TRUE(ClickCommand(QStringLiteral("#next")));
    EXPECT_EQ(m_desktop.Messages(), Messages({wizard::MSG_TOO_LONG}));
    EXPECT_EQ(SaveView()->GetLocationName(), QString::fromLatin1(wizard::PAGE_SIZE));
    EXPECT_EQ(FieldValue(SaveView(), "size"), QStringLiteral("150"));
    // The temporary file is still empty, as no symbol was made.
    EXPECT_EQ(ReadFile(m_frame->m_strTempBitmap).size(), 0u);
}

TEST_F(WizardTest, ALargeSymbolIsWrittenLikeAnyOther) {
    // 700 digits need version 11.
    ASSERT_TRUE(Choose("kind_free", wizard::PAGE_FREE_INPUT));
    RunScript(*PageView(), QStringLiteral("document.getElementById('text').value = '7'.repeat(700);"));
    ASSERT_TRUE(NextToSizeStep());
    ASSERT_TRUE(EnterSize("300", wizard::PAGE_PREVIEW));
    // Version 11 has 61 modules a side, 69 with the quiet zone, so 300 pixels give each more than
    // 4.
    EXPECT_EQ(m_frame->m_symbol.Version(), 11);
    const std::optional<qroracle::GrayImage> image = ReadMonochromeBmp(m_frame->m_strTempBitmap);
    ASSERT_TRUE(image);
    const std::optional<qroracle::DecodedSymbol> decoded = qroracle::DecodeWithZxing(*image);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->bytes, std::string(700, '7'));
}

// A free text no symbol can hold, of any length (236,000 characters would
// pass the browser's 2 MiB address limit and blank the page), is refused on
// its page with the too-long message; the page keeps the text. Just below the
// limit a text still goes on.
TEST_F(WizardTest, FreeTextTooLongForAnySymbolIsRefusedOnItsPage) {
    ASSERT_TRUE(Choose("kind_free", wizard::PAGE_FREE_INPUT));
    // Planted so that a refused text reaching the payload would be noticed.
    m_frame->State().m_strPayload = "earlier";
    // The length is what the script counts, UTF-16 units: in the last case 30000 digits and 1000
    // emoji of two units each make 32000. Its doubled backslash leaves one for the script to read.
    const struct {
        const char* script;
        int length;
    } cases[] = {
        {"'x'.repeat(3000)", 3000},
        {"'あ'.repeat(236000)", 236000},
        {"'%20'.repeat(80000)", 240000},
        {"'7'.repeat(30000) + '\\u{1F600}'.repeat(1000)", 32000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        m_desktop.ClearRecord();
        // One arg() call does not look through the text it inserts, so the "%20" of the third case
        // arrives unchanged.
        RunScript(
            *PageView(),
            QStringLiteral("document.getElementById('text').value = %1;").arg(QString::fromUtf8(c.script)));
        ASSERT_TRUE(ClickCommand(QStringLiteral("#next")));
        EXPECT_EQ(m_desktop.Messages(), Messages({wizard::MSG_TOO_LONG}));
        EXPECT_EQ(Shown(), PageView());
        EXPECT_EQ(PageView()->GetLocationName(), QString::fromLatin1(wizard::PAGE_FREE_INPUT));
        // Asks the page for the length alone, enough to show that the text was not cut or cleared.
        EXPECT_EQ(
            RunScript(*PageView(), QStringLiteral("document.getElementById('text').value.length")).toInt(),
            c.length);
        EXPECT_EQ(m_frame->State().m_strPayload, "earlier");
    }
    // 7089 digits are the most any symbol holds: still a symbol.
    m_desktop.ClearRecord();
    // Only digits get this far, as they pack tighter than other text; the 3000 letters above were
    // already too many.
    RunScript(*PageView(), QStringLiteral("document.getElementById('text').value = '7'.repeat(7089);"));
    ASSERT_TRUE(NextToSizeStep());
    EXPECT_TRUE(m_desktop.Messages().empty());
    EXPECT_EQ(m_frame->State().m_strPayload, std::string(7089, '7'));
}

// Any input page: a field far too long for any symbol (pasted, say) never
// blanks the page; the size step says it is too long.
TEST_F(WizardTest, AFieldFarTooLongStillGetsTheTooLongAnswer) {
    ASSERT_TRUE(GoToInput("kind_address", "carrier_docomo", wizard::PAGE_ADDRESS_CARRIER,
                          wizard::PAGE_ADDRESS_INPUT));
    // A hundred times the earlier 3000, and of characters that take more than one byte each.
    RunScript(*PageView(), QStringLiteral("document.getElementById('name').value = 'あ'.repeat(300000);"));
    ASSERT_TRUE(NextToSizeStep());
    // Asks only for more than the largest count of digits a symbol holds, not for the whole text;
    // that is enough for the size step to refuse it.
    EXPECT_GT(m_frame->State().m_strPayload.size(), 7089u);
    Fill("size", "150");
    ASSERT_TRUE(ClickCommand(QStringLiteral("#next")));
    EXPECT_EQ(m_desktop.Messages(), Messages({wizard::MSG_TOO_LONG}));
    EXPECT_EQ(SaveView()->GetLocationName(), QString::fromLatin1(wizard::PAGE_SIZE));
    // Back on the input page, the typed text is still there.
    ASSERT_TRUE(ClickCommand(QStringLiteral("#back")));
    // The field keeps all its characters, whatever length the payload had.
    EXPECT_EQ(RunScript(*PageView(), QStringLiteral("document.getElementById('name').value.length")).toInt(),
              300000);
}

} // namespace
