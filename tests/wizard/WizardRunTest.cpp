// Whole wizard runs, from the kind page to the saved file: each saved BMP is
// read back by an independent reader and must hold exactly the payload that
// the payload library builds for the same input.
#include "tests/wizard/WizardTest.h"

#include "payload/Payload.h"

#include <vector>

using namespace wizardtest;

namespace {

// Plays complete runs from a table: each row names what to click and type, the payload expected
// and the size. ArgumentOf turns the typed fields into the argument the input page would send, and
// BuildPayload makes the reference from it, which must first match the row's written-out text in
// CP932. The same bytes are then expected in the wizard's state and in the saved BMP, as decoded.
// A field's id is the page element to fill and also marks its place, since the argument carries
// values without names.
struct Field {
    const char* id;
    const char* text; // UTF-8, as typed
};

// One row of the table. Where there is no carrier page, carrierId and carrierPage are both null
// and the carrier is still set, to DoCoMo. The size is kept twice, as typed and as the pixel width
// expected.
struct WholeRun {
    const char* name;
    const char* kindId;
    const char* carrierId; // nullptr: no carrier page
    const char* carrierPage;
    const char* inputPage;
    std::vector<Field> fields; // in the order the page sends them
    payload::PayloadKind kind;
    payload::Carrier carrier;
    const char* payload; // UTF-8, as a reader shows it
    const char* size;
    int pixels;
};

// The command argument the input page makes of the typed values: CP932,
// fields joined by the four characters \r\n, spaces as "%20".
std::string ArgumentOf(const WholeRun& run) {
    std::string argument;
    for (std::size_t i = 0; i < run.fields.size(); ++i) {
        std::string text = run.fields[i].text;
        if (run.kind == payload::PayloadKind::FreeText) {
            // Ends because the separator is written with backslashes and holds no real line break:
            // each turn removes one.
            for (std::size_t at; (at = text.find('\n')) != std::string::npos;)
                text.replace(at, 1, payload::FIELD_SEPARATOR);
        } else {
            std::erase(text, '\n'); // the e-mail body drops its line breaks
        }
        // Set before each field but the first, even an empty one: a blank tel2 gives two
        // separators in a row, and the later values keep their places.
        if (i > 0) argument += payload::FIELD_SEPARATOR;
        argument += platform::Utf8ToCp932(text);
    }
    std::string out;
    // Works on bytes after the conversion, which is harmless because the second byte of a CP932
    // character is never 0x20. A typed "%" is not escaped, so "2%20行目" comes out of the payload
    // with a space, as the FreeText row expects.
    for (char c : argument) out += c == ' ' ? std::string("%20") : std::string(1, c);
    return out;
}

// The rows also fix how blanks are treated: DoCoMo address entries leave out empty fields, while
// the Vodafone mail keeps an empty SUBJECT: line. The semicolon in "A;B" goes through unescaped.
const WholeRun RUNS[] = {
    {"AddressDoCoMo",
     "kind_address",
     "carrier_docomo",
     wizard::PAGE_ADDRESS_CARRIER,
     wizard::PAGE_ADDRESS_INPUT,
     {{"name", "山田 太郎"},
      {"kana", "ﾔﾏﾀﾞ ﾀﾛｳ"},
      {"tel1", "090-1234-5678"},
      {"tel2", ""},
      {"mail1", "taro@example.jp"},
      {"mail2", ""},
      {"memo", "A;B"}},
     payload::PayloadKind::AddressBook,
     payload::Carrier::DoCoMo,
     "MECARD:N:山田 太郎;SOUND:ﾔﾏﾀﾞ ﾀﾛｳ;TEL:090-1234-5678;EMAIL:taro@example.jp;NOTE:A;B;;",
     "150",
     150},
    {"AddressAu",
     "kind_address",
     "carrier_au",
     wizard::PAGE_ADDRESS_CARRIER,
     wizard::PAGE_ADDRESS_INPUT,
     {{"name", "Taro"},
      {"kana", ""},
      {"tel1", ""},
      {"tel2", "110"},
      {"mail1", ""},
      {"mail2", "t@ezweb.ne.jp"},
      {"memo", "メモ 1"}},
     payload::PayloadKind::AddressBook,
     payload::Carrier::Au,
     "MEMORY:メモ 1\r\nNAME1:Taro\r\nTEL2:110\r\nMAIL2:t@ezweb.ne.jp\r\n",
     "99",
     99},
    {"MailDoCoMo",
     "kind_mail",
     "carrier_docomo",
     wizard::PAGE_MAIL_CARRIER,
     wizard::PAGE_MAIL_INPUT,
     {{"to", "hanako@example.jp"}, {"subject", "件名 です"}, {"body", "一行目\n二行目"}},
     payload::PayloadKind::Mail,
     payload::Carrier::DoCoMo,
     "MATMSG:TO:hanako@example.jp;SUB:件名 です;BODY:一行目二行目;;",
     "300",
     300},
    {"MailAu",
     "kind_mail",
     "carrier_au",
     wizard::PAGE_MAIL_CARRIER,
     wizard::PAGE_MAIL_INPUT,
     {{"to", "jiro@ezweb.ne.jp"}, {"subject", "予定"}, {"body", "明日 10時"}},
     payload::PayloadKind::Mail,
     payload::Carrier::Au,
     "MAILTO:jiro@ezweb.ne.jp\r\nSUBJECT:予定\r\nBODY:明日 10時\r\n",
     "120",
     120},
    {"MailVodafone",
     "kind_mail",
     "carrier_vodafone",
     wizard::PAGE_MAIL_CARRIER,
     wizard::PAGE_MAIL_INPUT,
     {{"to", "a@b.jp"}, {"subject", ""}, {"body", "x"}},
     payload::PayloadKind::Mail,
     payload::Carrier::Vodafone,
     "MAILTO:a@b.jp\r\nSUBJECT:\r\nBODY:x\r\n",
     "77",
     77},
    {"Bookmark",
     "kind_bookmark",
     nullptr,
     nullptr,
     wizard::PAGE_BOOKMARK_INPUT,
     {{"title", "Mosaikon #1"}, {"url", "http://example.jp/?q=a b&x=%"}},
     payload::PayloadKind::Bookmark,
     payload::Carrier::DoCoMo,
     "MEBKM:TITLE:Mosaikon #1;URL:http://example.jp/?q=a b&x=%;;",
     "150",
     150},
    {"FreeText",
     "kind_free",
     nullptr,
     nullptr,
     wizard::PAGE_FREE_INPUT,
     {{"text", "1行目\n2%20行目 end"}},
     payload::PayloadKind::FreeText,
     payload::Carrier::DoCoMo,
     "1行目\r\n2 行目 end",
     "200",
     200},
};

// Test names show the run's name, not its bytes.
void PrintTo(const WholeRun& run, std::ostream* out) { *out << run.name; }

// Joins the wizard fixture with a table row as the parameter, so each run gets a wizard and
// desktop of its own.
class WizardRunTest : public WizardTest, public ::testing::WithParamInterface<WholeRun> {};

TEST_P(WizardRunTest, SavedFileHoldsThePayload) {
    const WholeRun& run = GetParam();
    const std::optional<std::string> built = payload::BuildPayload(run.kind, run.carrier, ArgumentOf(run));
    ASSERT_TRUE(built);
    // Ties the library's result to text written by hand; otherwise library and wizard could share
    // a mistake and still agree.
    ASSERT_EQ(*built, platform::Utf8ToCp932(run.payload));

    ASSERT_TRUE(GoToInput(run.kindId, run.carrierId, run.carrierPage, run.inputPage));
    for (const Field& field : run.fields) Fill(field.id, field.text);
    ASSERT_TRUE(NextToSizeStep());
    EXPECT_EQ(m_frame->State().m_strPayload, *built);

    ASSERT_TRUE(EnterSize(run.size, wizard::PAGE_PREVIEW));
    ASSERT_TRUE(ClickTo(QStringLiteral("#next"), SaveView(), wizard::PAGE_SAVE));
    const std::string temp = m_frame->m_strTempBitmap;
    const std::string target = Path("saved.bmp");
    // The answer has to be waiting before the save button opens the dialog.
    m_desktop.QueueSaveFileName(target);
    QSignalSpy closed(m_frame.get(), &wizard::CMainFrame::closed);
    Press(*SaveView(), QStringLiteral("#save"));
    ASSERT_TRUE(Arrived(closed));

    EXPECT_FALSE(Exists(temp));
    EXPECT_TRUE(m_desktop.Messages().empty());
    EXPECT_EQ(m_desktop.WrittenFiles(), std::vector<std::string>{target});
    // The whole run made one desktop request, the save dialog, so its details can be read from the
    // first event.
    ASSERT_EQ(m_desktop.Events().size(), 1u);
    const auto& dialog = m_desktop.Events().front();
    EXPECT_EQ(dialog.kind, platform::ScriptedDesktopServices::EventKind::SaveDialog);
    EXPECT_EQ(dialog.defaultSuffix, "bmp");
    EXPECT_EQ(dialog.suggestedName, "qrcode.bmp");
    ASSERT_EQ(dialog.filters.size(), 1u);
    EXPECT_EQ(dialog.filters[0].description, "モノクロ ビットマップ (*.bmp)");
    EXPECT_EQ(dialog.filters[0].pattern, "*.bmp");

    // Rows are padded to whole groups of 32 bits. For 77 pixels: (77 + 31) / 32 = 3 groups, 12
    // bytes a row, and a file of 62 + 12 * 77 = 986 bytes.
    const std::size_t stride = (static_cast<std::size_t>(run.pixels) + 31) / 32 * 4;
    EXPECT_EQ(ReadFile(target).size(), 62 + stride * run.pixels);
    const std::optional<qroracle::GrayImage> image = ReadMonochromeBmp(target);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, run.pixels);
    EXPECT_EQ(image->height, run.pixels);
    const std::optional<qroracle::DecodedSymbol> decoded = qroracle::DecodeWithZxing(*image);
    ASSERT_TRUE(decoded);
    // Compares raw bytes rather than text, so a payload in another encoding would fail even if it
    // read the same.
    EXPECT_EQ(decoded->bytes, *built);
}

INSTANTIATE_TEST_SUITE_P(Kinds, WizardRunTest, ::testing::ValuesIn(RUNS),
                         [](const ::testing::TestParamInfo<WholeRun>& tested) {
                             // The name becomes part of the test's name, so each row's must be
                             // unique and made of letters and digits.
                             return std::string(tested.param.name);
                         });

} // namespace
