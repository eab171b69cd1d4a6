// The manual: every link, picture and style sheet of every page reached from
// the contents page is one of the program's resources and loads; the pages,
// their topics and their screenshots are those of the contents table.
#include "htmlhost/ResourcePages.h"
#include "tests/help/HelpTest.h"

#include <QJsonDocument>
#include <QQueue>
#include <QSet>

#include <map>
#include <vector>

using namespace helptest;
using namespace webtest;

namespace {

using ManualPagesTest = HelpTest;

// One row of the contents table as the tests expect it: page is the href exactly as written, topic
// the full link text, and screenshots the src of each picture of class shot, in document order.
struct Topic {
    const char* page;
    const char* topic; // UTF-8, the link text on the contents page
    // Empty for a page without screenshots; the heading test then requires that the page has no
    // picture of class shot.
    std::vector<const char*> screenshots;
};

// The order of the rows is the order of the links on the contents page. A new manual page needs a
// row here, since the crawl compares the pages it reached with these rows plus FIRST_PAGE. Picture
// names are compared as exact strings, so .PNG and .png are different names.
const Topic TOPICS[] = {
    {"index_setup.html",
     "ブラウザ拡張機能 (Chromium・Firefox) を使用する場合のセットアップ。",
     {"mosaikon_install3.PNG", "mosaikon_install4.PNG"}},
    {"index_main.html",
     "Mosaikonの画面でテキストをQRコードに変換して保存する。",
     {"mosaikon_manual_main2.png", "mosaikon_manual_main1.png", "mosaikon_manual_main3.png",
      "mosaikon_manual_main4.png"}},
    {"index_input.html", "テキストを入力しながらQRコードを確かめる。", {}},
    {"index_copy.html", "QRコードをコピーする・画像として書き出す。", {}},
    {"index_wizardaddress.html",
     "ウィザードを使用してアドレス帳登録用のQRコードを作成する。",
     {"mosaikon_manual_wizardaddress6.png", "mosaikon_manual_wizardaddress7.png",
      "mosaikon_manual_wizardaddress8.png", "mosaikon_manual_wizardaddress9.png",
      "mosaikon_manual_wizardaddressA.png", "mosaikon_manual_wizardaddressB.png"}},
    {"index_wizardmail.html",
     "ウィザードを使用してEメール用のQRコードを作成する。",
     {"mosaikon_manual_wizardmail6.png", "mosaikon_manual_wizardmail7.png", "mosaikon_manual_wizardmail8.png",
      "mosaikon_manual_wizardmail9.png", "mosaikon_manual_wizardmailA.png",
      "mosaikon_manual_wizardmailB.png"}},
    {"index_wizardfree.html",
     "ウィザードを使用して入力した文字列のQRコードを作成する。",
     {"mosaikon_manual_wizardfree5.png", "mosaikon_manual_wizardfree6.png", "mosaikon_manual_wizardfree7.png",
      "mosaikon_manual_wizardfree8.png", "mosaikon_manual_wizardfree9.png"}},
    {"index_wizardbookmark.html",
     "ウィザードを使用してブックマーク用のQRコードを作成する。",
     {"mosaikon_manual_wizardbookmark5.png", "mosaikon_manual_wizardbookmark6.png",
      "mosaikon_manual_wizardbookmark7.png", "mosaikon_manual_wizardbookmark8.png",
      "mosaikon_manual_wizardbookmark9.png"}},
    {"index_sa.html",
     "QRコード一括生成機能を使用してテキストファイルを一行ずつQRコードに変換する。",
     {"mosaikon_manualsa6.PNG", "mosaikon_manualsa7.PNG", "mosaikon_manualsa8.PNG"}},
    {"index_ie.html",
     "ブラウザ拡張機能を使用してリンク先のURL・画像のURLをQRコードに変換する。",
     {"mosaikon_manualie1.PNG", "mosaikon_manualie3.PNG", "mosaikon_manualie2.PNG"}},
    {"index_print.html",
     "QRコードを大きさを指定して印刷し、ラベルシートを作る。",
     {"mosaikon_manual_print1.png", "mosaikon_manual_print2.png", "mosaikon_manual_sheet1.png",
      "mosaikon_manual_sheet2.png"}},
};

// What a page refers to, as written in it, and whether each picture loaded.
const char REFERENCES[] = R"((function () {
  function attrs(selector, name) {
    return Array.prototype.map.call(document.querySelectorAll(selector), function (e) { return e.getAttribute(name); });
  }
  var pictures = Array.prototype.map.call(document.images, function (i) {
    return { src: i.getAttribute('src'), loaded: i.complete && i.naturalWidth > 0, shot: i.classList.contains('shot') };
  });
  var sheets = Array.prototype.map.call(document.querySelectorAll('link[rel=stylesheet]'), function (l) {
    return { href: l.getAttribute('href'), loaded: !!l.sheet && l.sheet.cssRules.length > 0 };
  });
  var h1 = document.querySelector('h1');
  return JSON.stringify({
    links: attrs('a[href]', 'href'),
    linkTexts: Array.prototype.map.call(document.querySelectorAll('a[href]'), function (a) { return a.textContent; }),
    pictures: pictures, sheets: sheets,
    heading: h1 ? h1.textContent : '',
    body: getComputedStyle(document.body).color,
    headingColour: h1 ? getComputedStyle(h1).color : '',
    linkColour: document.querySelector('a[href]') ? getComputedStyle(document.querySelector('a[href]')).color : '',
    font: getComputedStyle(document.body).fontFamily,
    footer: document.querySelector('.footer') ? document.querySelector('.footer').textContent : ''
  });
})())";

// The answer of REFERENCES on the C++ side. links and linkTexts run in parallel, both being built
// from the same selector. pictures and sheets hold one map for each element, with its address and
// a loaded flag; shots is the part of pictures marked as screenshots.
struct PageFacts {
    QStringList links, linkTexts, shots;
    QVariantList pictures, sheets;
    QString heading, body, headingColour, linkColour, font, footer;
};

// Runs REFERENCES in the page now shown. The script packs everything into one JSON string, so only
// a string has to come back from the view. If that is not a JSON object, the map is empty and so
// is every field, which the callers' comparisons then report.
PageFacts FactsOf(RHtmlView& view) {
    const QVariantMap m =
        QJsonDocument::fromJson(RunScript(view, QString::fromLatin1(REFERENCES)).toString().toUtf8())
            .toVariant()
            .toMap();
    PageFacts f;
    f.links = m.value(QStringLiteral("links")).toStringList();
    f.linkTexts = m.value(QStringLiteral("linkTexts")).toStringList();
    f.pictures = m.value(QStringLiteral("pictures")).toList();
    f.sheets = m.value(QStringLiteral("sheets")).toList();
    // Keeps document order, because the result is compared as a list with Topic::screenshots.
    for (const QVariant& p : f.pictures)
        if (p.toMap().value(QStringLiteral("shot")).toBool())
            f.shots << p.toMap().value(QStringLiteral("src")).toString();
    // A key the script did not deliver gives an empty string.
    const auto text = [&m](const char* key) { return m.value(QString::fromLatin1(key)).toString(); };
    f.heading = text("heading");
    f.body = text("body");
    f.headingColour = text("headingColour");
    f.linkColour = text("linkColour");
    f.font = text("font");
    f.footer = text("footer");
    return f;
}

// Walks the manual breadth first from FIRST_PAGE: each page is loaded, its references are checked,
// and the pages it links to join the queue. At the end the set of pages reached must equal that of
// the contents table.
TEST_F(ManualPagesTest, EveryReferenceOfEveryPageIsAResourceThatLoads) {
    // A name goes in when it is queued, not when it is loaded, so a page linked from several
    // places is loaded once and pages that link to each other cannot keep the loop going.
    QSet<QString> seen{FIRST_PAGE};
    QQueue<QString> pending;
    pending.enqueue(FIRST_PAGE);
    while (!pending.isEmpty()) {
        const QString page = pending.dequeue();
        SCOPED_TRACE(page.toStdString());
        // Fatal, because FactsOf would otherwise describe whatever the view still shows.
        ASSERT_TRUE(LoadAndWait(*View(), page));
        const PageFacts f = FactsOf(*View());
        for (const QString& link : f.links) {
            EXPECT_FALSE(htmlhost::FindResource(link).isEmpty()) << "link " << link.toStdString();
            // Links are to be written without the app: scheme, in whatever case it is spelled.
            EXPECT_FALSE(link.startsWith(QStringLiteral("app:"), Qt::CaseInsensitive)) << link.toStdString();
            // Turning the link into an address and back gives the resource's name, the form that
            // seen and expected are compared in. Only names ending in .html are followed; a link
            // to anything else is just checked to be a resource.
            const QString name = htmlhost::ResourceNameOf(htmlhost::ResourceAddress(link));
            if (name.endsWith(QStringLiteral(".html")) && !seen.contains(name)) {
                seen.insert(name);
                pending.enqueue(name);
            }
        }
        for (const QVariant& p : f.pictures) {
            const QString src = p.toMap().value(QStringLiteral("src")).toString();
            // Exactly as stored: the names keep their case.
            EXPECT_EQ(htmlhost::ResourceNameOf(htmlhost::ResourceAddress(src)).toStdString(),
                      src.toStdString());
            // loaded also asks for a width above zero, because a browser calls a broken picture
            // complete too.
            EXPECT_TRUE(p.toMap().value(QStringLiteral("loaded")).toBool())
                << "picture " << src.toStdString();
        }
        // Every page has exactly one style sheet; the colours checked below depend on it.
        ASSERT_EQ(f.sheets.size(), 1);
        for (const QVariant& s : f.sheets) {
            const QString href = s.toMap().value(QStringLiteral("href")).toString();
            EXPECT_FALSE(htmlhost::FindResource(href).isEmpty()) << "style " << href.toStdString();
            // A sheet counts as loaded only when it holds at least one rule, so an empty one fails
            // here.
            EXPECT_TRUE(s.toMap().value(QStringLiteral("loaded")).toBool()) << "style " << href.toStdString();
        }
        // Small Verdana-family text, the body grey, headings and links blue.
        EXPECT_TRUE(f.font.startsWith(QStringLiteral("Verdana"))) << f.font.toStdString();
        // Computed colours come back in rgb() form however the sheet writes them: #666666 reads as
        // rgb(102, 102, 102), since hexadecimal 66 is 102.
        EXPECT_EQ(f.body, QStringLiteral("rgb(102, 102, 102)"));
        EXPECT_EQ(f.headingColour, QStringLiteral("rgb(22, 87, 169)"));
        // Without a link the script leaves linkColour empty, so there is nothing to compare.
        if (!f.links.isEmpty()) {
            EXPECT_EQ(f.linkColour, QStringLiteral("rgb(22, 87, 169)"));
        }
    }
    // Compared as sets, so it fails both ways: for a page reached that has no row, and for a row
    // whose page no link leads to.
    QSet<QString> expected{FIRST_PAGE};
    for (const Topic& t : TOPICS) expected.insert(QString::fromLatin1(t.page));
    EXPECT_EQ(seen, expected);
}

// Loads nothing itself: it relies on the fixture already showing the contents page.
TEST_F(ManualPagesTest, ContentsPageListsTheTopicsInOrder) {
    const PageFacts f = FactsOf(*View());
    QStringList pages, topics;
    for (const Topic& t : TOPICS) {
        pages << QString::fromLatin1(t.page);
        topics << QString::fromUtf8(t.topic);
    }
    EXPECT_EQ(f.links, pages);
    EXPECT_EQ(f.linkTexts, topics);
    QStringList pictures;
    for (const QVariant& p : f.pictures) pictures << p.toMap().value(QStringLiteral("src")).toString();
    // All pictures of the page, not only those of class shot, by their src as written.
    EXPECT_EQ(pictures, (QStringList{QStringLiteral("setup.png"), QStringLiteral("help.png")}));
    EXPECT_TRUE(f.footer.contains(QStringLiteral("QRコードは株式会社デンソーウェーブの登録商標です。")));
}

// Each round starts on the contents page, follows one link, and has to end on the contents page
// again for the next round.
TEST_F(ManualPagesTest, EachTopicHasItsHeadingAndScreenshots) {
    for (const Topic& t : TOPICS) {
        SCOPED_TRACE(t.page);
        ASSERT_TRUE(FollowLink(QString::fromLatin1(t.page)));
        const PageFacts f = FactsOf(*View());
        QString topic = QString::fromUtf8(t.topic);
        // Done after the conversion from UTF-8: the full stop is one QChar there but three bytes
        // in the table, so chopping the raw text would split it. A topic ending in する。 thus gives
        // a heading ending in する】.
        topic.chop(1); // the heading leaves out the full stop
        EXPECT_EQ(f.heading, QStringLiteral("【%1】").arg(topic));
        QStringList shots;
        for (const char* s : t.screenshots) shots << QString::fromLatin1(s);
        EXPECT_EQ(f.shots, shots);
        // No way back to the contents but the toolbar.
        EXPECT_FALSE(f.links.contains(FIRST_PAGE, Qt::CaseInsensitive));
        // Fatal, since the next FollowLink needs the contents page in the view.
        ASSERT_TRUE(PressAndWait(0, FIRST_PAGE));
    }
}

} // namespace
