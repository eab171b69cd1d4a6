// Screenshots of the wizard for the manual: one run of the real Mosaigen per
// kind, from the kind page to the save page.
//
//   help_shots_wizard OUTPUT_DIR address|mail|free|bookmark
#include "htmlhost/ResourcePages.h"
#include "platform/qt/QtDesktopServices.h"
#include "platform/qt/QtTranslations.h"
#include "tests/help/shots/ShotRunner.h"
#include "wizard/MainFrame.h"
#include "wizard/MainHtmlView.h"
#include "wizard/MosaigenApp.h"
#include "wizard/PreviewWindow.h"
#include "wizard/SaveView.h"
#include "wizard/WizardTexts.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstring>
#include <map>

namespace {

// Runs the wizard by page script and photographs it step by step. main picks a Kind by the second
// argument, starts the wizard application and queues steps on a ShotRunner. Steps that need a page
// carry a condition on the view and its last loaded page; their actions fill the page in, take the
// picture and press its next button, which brings the page the next condition names. The first
// pages are in the frame's PageView, the later ones in its SaveView. The steps share locals of
// main: the loaded pages, the suffix position and the preview window.
QString Js(const QString& text) {
    // A JSON document holds an array or object, not a bare string, so the text goes in as ["a"]
    // and the brackets are cut off, leaving a quoted and escaped literal that script can take.
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

// A kind without a carrier page has one picture fewer, so carrierPage and firstSuffix have to be
// changed together.
struct Kind {
    const char* radio; // id of the kind's radio button
    const char* carrierPage; // nullptr: no carrier step
    const char* inputPage;
    std::map<QString, QString> fields; // id -> value
    const char* shotName; // "mosaikon_manual_wizard<kind>"
    char firstSuffix; // the suffix of the kind page's picture
};

// Used from firstSuffix on, one character for each picture of the frame. Address and mail take
// six, 6 to B, and so end on the last character; free and bookmark take five, 5 to 9.
const char SUFFIXES[] = "56789AB";

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR address|mail|free|bookmark\n", argv[0]);
        return 2;
    }
    // Has to come before the QApplication: Qt WebEngine wants custom URL schemes registered by
    // then.
    htmlhost::PrepareWebEngine();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(wizard::PROGRAM_NAME));
    platform::InstallQtTranslations(app);

    const std::map<std::string, Kind> kinds = {
        {"address",
         {"kind_address",
          "i_a.html",
          "i_a_i.html",
          {{QStringLiteral("name"), QStringLiteral("山田 太郎")},
           {QStringLiteral("kana"), QStringLiteral("ヤマダ タロウ")},
           {QStringLiteral("tel1"), QStringLiteral("03-1234-5678")},
           {QStringLiteral("tel2"), QStringLiteral("090-1234-5678")},
           {QStringLiteral("mail1"), QStringLiteral("taro@example.jp")},
           {QStringLiteral("mail2"), QStringLiteral("")},
           {QStringLiteral("memo"), QStringLiteral("営業部")}},
          "mosaikon_manual_wizardaddress",
          '6'}},
        {"mail",
         {"kind_mail",
          "i_m.html",
          "i_m_i.html",
          {{QStringLiteral("to"), QStringLiteral("info@example.jp")},
           {QStringLiteral("subject"), QStringLiteral("資料請求")},
           {QStringLiteral("body"), QStringLiteral("カタログを送ってください。")}},
          "mosaikon_manual_wizardmail",
          '6'}},
        {"free",
         {"kind_free",
          nullptr,
          "i_f_i.html",
          {{QStringLiteral("text"), QStringLiteral("Mosaikon\nテキストをQRコードに変換します。")}},
          "mosaikon_manual_wizardfree",
          '5'}},
        {"bookmark",
         {"kind_bookmark",
          nullptr,
          "i_b_i.html",
          {{QStringLiteral("title"), QStringLiteral("Mosaikon")},
           {QStringLiteral("url"), QStringLiteral("http://www.example.com/")}},
          "mosaikon_manual_wizardbookmark",
          '5'}},
    };
    const auto found = kinds.find(argv[2]);
    if (found == kinds.end()) return 2;
    const Kind& kind = found->second;

    platform::QtDesktopServices desktop;
    desktop.SetCaption(QString::fromLatin1(wizard::PROGRAM_NAME));
    wizard::CMosaigenApp wizardApp(desktop);
    if (!wizardApp.InitInstance()) return 1;
    desktop.SetParentWindow(wizardApp.Frame());
    wizard::CMainFrame* frame = wizardApp.Frame();

    // The page each view last finished loading.
    std::map<const RHtmlView*, QString> loaded;
    for (RHtmlView* view :
         {static_cast<RHtmlView*>(frame->PageView()), static_cast<RHtmlView*>(frame->SaveView())})
        QObject::connect(view, &RHtmlView::documentComplete,
                         [&loaded, view](const QUrl&) { loaded[view] = view->GetLocationName(); });
    // A view that has loaded nothing yet gets an empty name here, which matches no page.
    // Visibility is asked too, because a page may finish loading in a view that is still hidden.
    const auto showing = [&loaded](RHtmlView* view, const char* page) {
        return [&loaded, view, page] { return view->isVisible() && loaded[view] == QLatin1String(page); };
    };
    const auto run = [](RHtmlView* view, const QString& script) { view->Site()->runJavaScript(script); };
    const auto next = [run](RHtmlView* view) {
        run(view, QStringLiteral("document.getElementById('next').click();"));
    };

    shots::ShotRunner runner(QString::fromLocal8Bit(argv[1]));
    const char* suffix = std::strchr(SUFFIXES, kind.firstSuffix);
    // Every call uses up a suffix, so call it once per picture and in the order of the steps.
    const auto shotName = [&kind, &suffix] {
        return QStringLiteral("%1%2.png").arg(QLatin1String(kind.shotName)).arg(QLatin1Char(*suffix++));
    };
    RHtmlView* pages = frame->PageView();
    RHtmlView* save = frame->SaveView();

    // runJavaScript returns before the script has run, so the choice is made in this step and
    // photographed in the following one.
    runner.Add("kind page", showing(pages, wizard::PAGE_KIND), [=] {
        run(pages,
            QStringLiteral("document.getElementById('%1').checked = true;").arg(QLatin1String(kind.radio)));
    });
    runner.Add("kind chosen", [&, frame] {
        runner.Capture(shotName(), {frame});
        next(pages);
    });
    if (kind.carrierPage) {
        runner.Add("carrier page", showing(pages, kind.carrierPage), [=] {
            run(pages, QStringLiteral("document.getElementById('carrier_docomo').checked = true;"));
        });
        runner.Add("carrier chosen", [&, frame] {
            runner.Capture(shotName(), {frame});
            next(pages);
        });
    }
    // The two-argument arg() fills both places in one pass, so a %1 or %2 inside a value would not
    // be replaced.
    runner.Add("input page", showing(pages, kind.inputPage), [=] {
        for (const auto& [id, value] : kind.fields)
            run(pages, QStringLiteral("document.getElementById('%1').value = %2;").arg(id, Js(value)));
    });
    runner.Add("input typed", [&, frame] {
        runner.Capture(shotName(), {frame});
        next(pages);
    });
    // From here on the pages are in the save view, so both the condition and the click change over
    // to it.
    runner.Add("size page", showing(save, wizard::PAGE_SIZE), [&, frame] {
        runner.Capture(shotName(), {frame});
        next(save);
    });
    // The wizard's own preview window, as a desktop without a BMP program gets it.
    wizard::CPreviewWindow* preview = nullptr;
    // The frame is photographed before the preview window opens over it. preview is captured by
    // reference so that the next step sees the window made here.
    runner.Add("preview page", showing(save, wizard::PAGE_PREVIEW), [&, frame] {
        runner.Capture(shotName(), {frame});
        preview = new wizard::CPreviewWindow(frame->m_strTempBitmap, frame);
        preview->setAttribute(Qt::WA_DeleteOnClose);
        preview->show();
    });
    // This picture has a name of its own and takes no suffix, so the save page still gets the one
    // after the preview page. Closing also deletes the window, so preview must not be used
    // afterwards.
    runner.Add(
        "preview window", [&] { return preview && preview->isVisible(); },
        [&, frame] {
            runner.Capture(QStringLiteral("%1_preview.png").arg(QLatin1String(kind.shotName)), {preview});
            preview->close();
            next(save);
        });
    runner.Add("save page", showing(save, wizard::PAGE_SAVE),
               [&, frame] { runner.Capture(shotName(), {frame}); });
    runner.Start();
    return app.exec();
}
