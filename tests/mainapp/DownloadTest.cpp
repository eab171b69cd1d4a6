// The text list's context menu driven as a user drives it: a right-click on
// the row, a click on an item. Opening in the browser goes to the scripted
// desktop; downloads go to a server of the test's own on 127.0.0.1, and every
// test points TMPDIR at a fresh folder to see what the download leaves there.
#include "tests/mainapp/MainAppTestSupport.h"

#include "mainapp/ImageDownload.h"
#include "mainapp/ListContextMenu.h"
#include "tests/mainapp/LocalHttpServer.h"

#include <QCryptographicHash>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSslCertificate>
#include <QSslKey>
#include <QStatusBar>
#include <QTcpServer>
#include <QTimer>

#include <fstream>
#include <iterator>

using namespace mainapp_test;
using namespace mosaikon;
using Kind = platform::ScriptedDesktopServices::EventKind;

namespace {

const char* const PROXY_VARIABLES[] = {"http_proxy",  "HTTP_PROXY", "https_proxy",
                                       "HTTPS_PROXY", "all_proxy",  "ALL_PROXY"};

std::string ReadAll(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Every byte value, line ends and zero bytes included, behind a signature.
std::string ImageBytes(const std::string& signature) {
    std::string bytes = signature;
    for (int round = 0; round < 3; ++round)
        for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
    bytes += "\r\n\n\r\x1a";
    return bytes;
}

// kB of a /proc/self/status line ("VmRSS", "VmHWM").
long StatusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
    return -1;
}

class DownloadTest : public FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        ASSERT_TRUE(m_scratch.isValid());
        ASSERT_TRUE(QDir(m_scratch.path()).mkpath(QStringLiteral("tmp")));
        ASSERT_TRUE(QDir(m_scratch.path()).mkpath(QStringLiteral("out")));
        m_oldTmpdir = qgetenv("TMPDIR");
        m_bHadTmpdir = qEnvironmentVariableIsSet("TMPDIR");
        qputenv("TMPDIR", TempDir().toLocal8Bit());
        // nothing but the test's own server may be asked
        for (const char* name : PROXY_VARIABLES) {
            if (qEnvironmentVariableIsSet(name)) m_savedProxies.emplace_back(name, qgetenv(name));
            qunsetenv(name);
        }
        CMainFrame& frame = Start();
        ASSERT_NE(frame.ListView(), nullptr);
    }
    void TearDown() override {
        FrameFixture::TearDown();
        if (m_bHadTmpdir)
            qputenv("TMPDIR", m_oldTmpdir);
        else
            qunsetenv("TMPDIR");
        for (const auto& [name, value] : m_savedProxies) qputenv(name, value);
    }

    QString TempDir() const { return m_scratch.filePath(QStringLiteral("tmp")); }
    QString OutDir() const { return m_scratch.filePath(QStringLiteral("out")); }
    static QStringList Entries(const QString& folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    CRightListView* List() { return Frame().ListView(); }
    QMenu* Menu() { return List()->ContextMenu(); }

    // A right-click on the list's row; the menu is open afterwards.
    void RightClickRow() {
        ASSERT_EQ(List()->topLevelItemCount(), 1);
        const QPoint at = List()->visualItemRect(List()->topLevelItem(0)).center();
        QTest::mouseClick(List()->viewport(), Qt::RightButton, {}, at);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Menu()));
        EXPECT_EQ(List()->m_nMenuRow, 0);
    }
    // The text becomes the row; the command is chosen from its menu. A
    // download has run to its end when this returns.
    void Choose(const std::string& text, int command, bool keptAsUtf8 = false) {
        SCOPED_TRACE(text);
        Frame().ShowText(text, keptAsUtf8);
        RightClickRow();
        QAction* action = ListMenuAction(Menu(), command);
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled());
        QTest::mouseClick(Menu(), Qt::LeftButton, {}, Menu()->actionGeometry(action).center());
        EXPECT_FALSE(Menu()->isVisible());
    }
    void Download(const std::string& address) { Choose(address, ID_DOWNLOAD_IMAGE); }
    // A download that ends in this one warning and nothing else: no other
    // message or dialog, nothing offered for saving, no file left behind.
    void ExpectRefused(const std::string& address, const std::string& message) {
        SCOPED_TRACE(address);
        m_desktop.ClearRecord();
        Download(address); // a save dialog would go unanswered and be recorded
        EXPECT_EQ(m_desktop.Messages(), (std::vector<platform::ScriptedDesktopServices::Shown>{
                                            {message, platform::MessageIcon::Warning}}));
        EXPECT_TRUE(SaveDialogs().empty());
        EXPECT_EQ(m_desktop.Events().size(), 1u);
        EXPECT_TRUE(Entries(TempDir()).isEmpty());
        EXPECT_TRUE(Entries(OutDir()).isEmpty());
    }

    std::vector<platform::ScriptedDesktopServices::Event> SaveDialogs() const {
        std::vector<platform::ScriptedDesktopServices::Event> dialogs;
        for (const auto& e : m_desktop.Events())
            if (e.kind == Kind::SaveDialog) dialogs.push_back(e);
        return dialogs;
    }

    QTemporaryDir m_scratch;
    QByteArray m_oldTmpdir;
    bool m_bHadTmpdir = false;
    std::vector<std::pair<const char*, QByteArray>> m_savedProxies;
};

TEST_F(DownloadTest, EnableRulesFollowTheText) {
    struct Case {
        const char* text;
        bool open;
        bool download;
    } cases[] = {
        {"http://example.invalid/a.jpg", true, true},
        {"http://example.invalid/a.jpeg", true, true},
        {"http://example.invalid/a.png", true, true},
        {"http://example.invalid/a.gif", true, true},
        {"HTTP://EXAMPLE.INVALID/A.GIF", true, true},
        {"Http://example.invalid/a.JpEg", true, true},
        {"http://example.invalid/画像.png", true, true},
        {"http://example.invalid/", true, false},
        {"http://example.invalid/page.html", true, false},
        {"http://example.invalid/a.bmp", true, false},
        {"http://example.invalid/a.png?size=2", true, false},
        {"http://example.invalid/a.png ", true, false},
        {"https://example.invalid/a.png", true, true},
        {"HTTPS://EXAMPLE.INVALID/A.PNG", true, true},
        {"https://example.invalid/page.html", true, false},
        {"https:/example.invalid/a.png", false, false},
        {"ftp://example.invalid/a.png", false, false},
        {"file:///tmp/a.png", false, false},
        {" http://example.invalid/a.png", false, false},
        {"http:/example.invalid/a.png", false, false},
        {"a.png", false, false},
        {"ブラウザで表示", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Frame().ShowText(Sjis(c.text));
        RightClickRow();
        EXPECT_EQ(ListMenuAction(Menu(), ID_OPEN_IN_BROWSER)->isEnabled(), c.open);
        EXPECT_EQ(ListMenuAction(Menu(), ID_DOWNLOAD_IMAGE)->isEnabled(), c.download);
        Menu()->close();
    }
    EXPECT_TRUE(m_desktop.Events().empty());
}

TEST_F(DownloadTest, MenuShowsItsItemsAndPromptsOnlyOverTheRow) {
    Frame().ShowText("http://example.invalid/a.png");
    RightClickRow();
    struct Item {
        int command;
        const char* text;
        const char* prompt;
    } items[] = {
        {ID_OPEN_IN_BROWSER, "ブラウザで表示(&B)", "URLをブラウザで表示"},
        {ID_DOWNLOAD_IMAGE, "Mosaikonでダウンロード(&Q)", "画像ファイルをMosaikonでダウンロード"},
    };
    ASSERT_EQ(Menu()->actions().size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(items[i].text);
        QAction* action = Menu()->actions()[i];
        EXPECT_EQ(action->data().toInt(), items[i].command);
        EXPECT_EQ(action->text().toStdString(), items[i].text);
        QTest::keyClick(Menu(), Qt::Key_Down); // highlights the next item
        EXPECT_EQ(Menu()->activeAction(), action);
        EXPECT_EQ(Frame().statusBar()->currentMessage().toStdString(), items[i].prompt);
    }
    Menu()->close();

    // empty space below the row: no menu, and no row to act on
    QTest::mouseClick(List()->viewport(), Qt::RightButton, {}, QPoint(5, List()->viewport()->height() - 3));
    EXPECT_EQ(List()->m_nMenuRow, -1);
    EXPECT_FALSE(Menu()->isVisible());
    List()->OpenInBrowser(); // a command with no row does nothing
    EXPECT_TRUE(m_desktop.Events().empty());
}

TEST_F(DownloadTest, OpenInBrowserHandsTheAddressToTheDesktop) {
    // the last one CP932 cannot hold: it is kept as UTF-8 and opened as given
    const char* addresses[] = {"http://example.invalid/日本/index.html", "HTTP://EXAMPLE.INVALID/A.PNG",
                               "http://example.invalid/\xF0\x9F\x98\x80/\xE2\x82\xAC"};
    for (const char* address : addresses) {
        const platform::KeptText text = platform::TextFromUtf8(address);
        Choose(text.bytes, ID_OPEN_IN_BROWSER, text.keptAsUtf8);
    }
    EXPECT_EQ(m_desktop.ShellOpened(), std::vector<std::string>(std::begin(addresses), std::end(addresses)));
    EXPECT_EQ(m_desktop.Events().size(), 3u);
    EXPECT_TRUE(Entries(TempDir()).isEmpty());
}

TEST_F(DownloadTest, ImageIsSavedByteExactUnderEachEnding) {
    struct Case {
        const char* address; // %1: the server's port
        const char* served; // the route that answers with the image
        const char* description;
        const char* pattern;
        const char* suffix;
        bool existing; // the chosen file is there already and is replaced
        const char* suggested; // the name the dialog offers
    } cases[] = {
        {"http://127.0.0.1:%1/a.jpg", "/a.jpg", "JPEG (*.jpg)", "*.jpg", "jpg", false, "a.jpg"},
        {"http://127.0.0.1:%1/b.jpeg", "/b.jpeg", "JPEG (*.jpeg)", "*.jpeg", "jpeg", false, "b.jpeg"},
        {"http://127.0.0.1:%1/c.png", "/c.png", "PNG (*.png)", "*.png", "png", true, "c.png"},
        {"http://127.0.0.1:%1/d.gif", "/d.gif", "GIF (*.gif)", "*.gif", "gif", false, "d.gif"},
        {"HTTP://127.0.0.1:%1/A.PNG", "/A.PNG", "PNG (*.png)", "*.png", "png", false, "A.PNG"},
        {"HTTP://127.0.0.1:%1/PICTURE.GIF", "/PICTURE.GIF", "GIF (*.gif)", "*.gif", "gif", false,
         "PICTURE.GIF"},
        {"http://127.0.0.1:%1/moved.png", "/c.png", "PNG (*.png)", "*.png", "png", false,
         "moved.png"}, // redirected
    };
    LocalHttpServer server(10);
    ASSERT_TRUE(server.Listen());
    for (const Case& c : cases) {
        LocalHttpServer::Route route;
        route.body = ImageBytes(std::string("sig:") + c.served);
        server.AddRoute(c.served, route);
    }
    LocalHttpServer::Route redirect;
    redirect.status = 302;
    redirect.reason = "Found";
    redirect.body = "<html>moved</html>";
    redirect.location = "/c.png";
    server.AddRoute("/moved.png", redirect);

    int n = 0;
    for (const Case& c : cases) {
        const std::string address = QString::fromLatin1(c.address).arg(server.Port()).toStdString();
        SCOPED_TRACE(address);
        m_desktop.ClearRecord();
        const QString target = QDir(OutDir()).filePath(QStringLiteral("saved%1.%2").arg(++n).arg(c.suffix));
        if (c.existing) {
            QFile old(target);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("an older file, longer than nothing");
        }
        m_desktop.QueueSaveFileName(target.toStdString());
        Download(address);

        EXPECT_EQ(ReadAll(target), ImageBytes(std::string("sig:") + c.served));
        const auto dialogs = SaveDialogs();
        ASSERT_EQ(dialogs.size(), 1u);
        ASSERT_EQ(dialogs[0].filters.size(), 1u);
        EXPECT_EQ(dialogs[0].filters[0].description, c.description);
        EXPECT_EQ(dialogs[0].filters[0].pattern, c.pattern);
        EXPECT_EQ(dialogs[0].defaultSuffix, c.suffix);
        EXPECT_EQ(dialogs[0].suggestedName, c.suggested);
        EXPECT_EQ(m_desktop.WrittenFiles(), std::vector<std::string>{target.toStdString()});
        EXPECT_TRUE(m_desktop.Messages().empty());
        EXPECT_TRUE(Entries(TempDir()).isEmpty());
    }
    EXPECT_EQ(Entries(OutDir()).size(), static_cast<qsizetype>(std::size(cases)));
    EXPECT_EQ(m_desktop.UnscriptedRequests(), 0);

    // asked as the program, afresh, for the plain bytes
    ASSERT_EQ(server.Requests().size(), std::size(cases) + 1);
    for (const LocalHttpServer::Request& request : server.Requests()) {
        SCOPED_TRACE(request.target);
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.headers.at("user-agent"), "Mosaikon");
        EXPECT_EQ(request.headers.at("cache-control"), "no-cache");
        EXPECT_EQ(request.headers.at("accept-encoding"), "identity");
    }
    EXPECT_EQ(server.Requests()[4].target, "/A.PNG");
}

// The save dialog offers the address's last part as a bare name: never a
// path, a hidden file or a name without the image's extension.
TEST(SuggestedImageName, IsABareNameWithTheImagesExtension) {
    const struct {
        const char* address;
        const char* extension;
        const char* name;
    } cases[] = {
        {"http://h/photos/%E5%86%99%E7%9C%9F%201.jpg", "jpg", "写真 1.jpg"},
        {"http://h/..%2F..%2Fetc%2Fcron.png", "png", "cron.png"},
        {"http://h/..%5C..%5Cboot.gif", "gif", "boot.gif"},
        {"http://h/.hidden.png", "png", "hidden.png"},
        {"http://h/get?file=a.png", "png", "get.png"},
        {"http://h/a%0Ab%00.png", "png", "ab.png"},
        {"http://h/", "jpeg", "image.jpeg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(SuggestedImageName(QUrl(QString::fromUtf8(c.address)), c.extension), c.name);
    }
}

// An error page is no image: it is not offered for saving, and one message
// names the address and the status.
TEST_F(DownloadTest, ErrorStatusIsRefusedWithItsMessage) {
    struct Case {
        const char* path;
        int status;
        const char* reason;
        const char* message; // after the address
    } cases[] = {
        {"/missing.png", 404, "Not Found", "\nサーバーの応答: 404 Not Found"},
        {"/secret.jpg", 403, "Forbidden", "\nサーバーの応答: 403 Forbidden"},
        {"/broken.gif", 500, "Internal Server Error", "\nサーバーの応答: 500 Internal Server Error"},
    };
    LocalHttpServer server(4);
    ASSERT_TRUE(server.Listen());
    for (const Case& c : cases)
        server.AddRoute(c.path, {c.status, c.reason, "<html><body>error page</body></html>", -1, -1, -1, {}});

    for (const Case& c : cases)
        ExpectRefused(server.Base() + c.path,
                      "画像をダウンロードできませんでした。\n" + server.Base() + c.path + c.message);
}

// A certificate and key made for this test alone (127.0.0.1), by openssl.
std::optional<QSslConfiguration> TestServerTls(const QString& folder, QSslCertificate* certificate) {
    const QString key = folder + QStringLiteral("/key.pem"), cert = folder + QStringLiteral("/cert.pem");
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                   QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
                   QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert});
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) return std::nullopt;
    QFile certFile(cert), keyFile(key);
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) return std::nullopt;
    *certificate = QSslCertificate(&certFile, QSsl::Pem);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(*certificate);
    tls.setPrivateKey(QSslKey(&keyFile, QSsl::Rsa, QSsl::Pem));
    tls.setPeerVerifyMode(QSslSocket::VerifyNone); // clients show no certificate
    return tls;
}

// https: an image from a server whose certificate is trusted is saved as over
// http; an untrusted certificate ends the download with one message naming
// the error, and is never ignored.
TEST_F(DownloadTest, HttpsNeedsATrustedCertificate) {
    QSslCertificate certificate;
    const std::optional<QSslConfiguration> tls = TestServerTls(m_scratch.path(), &certificate);
    ASSERT_TRUE(tls) << "openssl could not make the test's certificate";
    LocalHttpServer server(4, 30000, tls);
    ASSERT_TRUE(server.Listen());
    LocalHttpServer::Route image;
    image.body = ImageBytes("sig:tls");
    server.AddRoute("/a.png", image);
    const std::string address = server.Base() + "/a.png";
    ASSERT_EQ(address.rfind("https://", 0), 0u);

    // the certificate is trusted by nobody yet
    const QString target = QDir(OutDir()).filePath(QStringLiteral("tls.png"));
    Download(address); // a save dialog would go unanswered and be recorded
    ASSERT_EQ(m_desktop.Messages().size(), 1u);
    const std::string expected = CertificateErrorMessage("");
    EXPECT_EQ(m_desktop.Messages()[0].text.substr(0, expected.size()), expected);
    EXPECT_GT(m_desktop.Messages()[0].text.size(), expected.size()) << "the error is not named";
    EXPECT_EQ(m_desktop.Messages()[0].icon, platform::MessageIcon::Warning);
    EXPECT_TRUE(SaveDialogs().empty());
    EXPECT_TRUE(Entries(TempDir()).isEmpty());

    // trusted by this test process only
    const QSslConfiguration original = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = original;
    trusting.addCaCertificate(certificate);
    QSslConfiguration::setDefaultConfiguration(trusting);
    m_desktop.ClearRecord();
    m_desktop.QueueSaveFileName(target.toStdString());
    Download(address);
    QSslConfiguration::setDefaultConfiguration(original);
    EXPECT_TRUE(m_desktop.Messages().empty());
    EXPECT_EQ(ReadAll(target), ImageBytes("sig:tls"));
    EXPECT_TRUE(Entries(TempDir()).isEmpty());
}

// Redirects that are not followed, and answers that are not the whole image,
// are reported as what they are; nothing is offered for saving.
TEST_F(DownloadTest, RedirectsNotFollowedAndPartialAnswersAreReportedTruly) {
    LocalHttpServer server(80);
    ASSERT_TRUE(server.Listen());
    const auto redirectTo = [&](const char* path, const std::string& location) {
        LocalHttpServer::Route route;
        route.status = 302;
        route.reason = "Found";
        route.location = location;
        server.AddRoute(path, route);
    };
    redirectTo("/loop.png", "/loop.png");
    redirectTo("/file.png", "file:///etc/hostname");
    redirectTo("/ftp.png", "ftp://127.0.0.1/x.png");
    LocalHttpServer::Route partial;
    partial.status = 206;
    partial.reason = "Partial Content";
    partial.body = ImageBytes("\x89PNG");
    server.AddRoute("/part.png", partial);

    struct Case {
        const char* path;
        std::string message;
    } cases[] = {
        {"/loop.png", RedirectLoopMessage(server.Base() + "/loop.png")},
        {"/file.png", RefusedRedirectMessage("file:///etc/hostname")},
        {"/ftp.png", RefusedRedirectMessage("ftp://127.0.0.1/x.png")},
        {"/part.png", HttpErrorMessage(server.Base() + "/part.png", 206, "Partial Content")},
    };
    for (const Case& c : cases) ExpectRefused(server.Base() + c.path, c.message);
}

// The stall limit holds after a redirect too: a redirect to a server that
// goes silent ends as a failed transfer instead of waiting for ever, and says so.
TEST_F(DownloadTest, StallAfterARedirectEndsTheTransfer) {
    LocalHttpServer server(4);
    ASSERT_TRUE(server.Listen());
    LocalHttpServer::Route redirect;
    redirect.status = 302;
    redirect.reason = "Found";
    redirect.location = "/silent.png";
    server.AddRoute("/moved.png", redirect);
    LocalHttpServer::Route silent;
    silent.generatedSize = 100000;
    silent.stallAfter = 1000;
    server.AddRoute("/silent.png", silent);

    SetStalledTransferLimit(300);
    Download(server.Base() + "/moved.png");
    SetStalledTransferLimit(60 * 1000);
    // one message, naming the address that went silent; no dialog
    EXPECT_EQ(
        m_desktop.Messages(),
        (std::vector<platform::ScriptedDesktopServices::Shown>{
            {TransferErrorMessage(server.Base() + "/silent.png", "サーバーから 0.3 秒間応答がありません"),
             platform::MessageIcon::Warning}}));
    EXPECT_EQ(m_desktop.Events().size(), 1u);
    EXPECT_TRUE(Entries(TempDir()).isEmpty());
    ASSERT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(server.Requests()[1].target, "/silent.png");
}

// A transfer that fails ends the command with one message naming the address
// and the network layer's reason: no dialog, no file.
TEST_F(DownloadTest, FailedTransferIsReportedAndLeavesNoFile) {
    LocalHttpServer server(2);
    ASSERT_TRUE(server.Listen());
    LocalHttpServer::Route cut;
    cut.generatedSize = 200000;
    cut.closeAfter = 70000;
    server.AddRoute("/cut.png", cut);

    // a port that nothing listens on
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 closedPort = probe.serverPort();
    probe.close();

    // https to a server that speaks plain http: the TLS handshake fails
    std::string tlsToPlain = server.Base() + "/cut.png";
    tlsToPlain.replace(0, 4, "https");

    const std::string addresses[] = {
        "http://127.0.0.1:" + std::to_string(closedPort) + "/refused.png",
        // (an unknown host is left out: resolving it would send a DNS query
        // off this machine)
        server.Base() + "/cut.png", // the connection closes mid-body
        tlsToPlain,
    };
    for (const std::string& address : addresses) {
        SCOPED_TRACE(address);
        m_desktop.ClearRecord();
        Download(address); // a save dialog would be recorded
        ASSERT_EQ(m_desktop.Events().size(), 1u);
        ASSERT_EQ(m_desktop.Messages().size(), 1u);
        const std::string shown = m_desktop.Messages()[0].text;
        const std::string start = TransferErrorMessage(address, "");
        EXPECT_EQ(shown.substr(0, start.size()), start);
        EXPECT_GT(shown.size(), start.size()) << "the reason is not named";
        EXPECT_EQ(m_desktop.Messages()[0].icon, platform::MessageIcon::Warning);
        EXPECT_TRUE(Entries(TempDir()).isEmpty());
    }
    EXPECT_EQ(server.Requests().size(), 1u);
}

// The image fetched but not saved: the dialog cancelled, an empty answer, or
// a copy that fails (reported). Nothing is left anywhere.
TEST_F(DownloadTest, UnsavedImageLeavesNoFileAnywhere) {
    struct Case {
        const char* name;
        std::optional<QString> answer; // none: the dialog is cancelled
    } cases[] = {
        {"cancelled", std::nullopt},
        {"empty answer", QString()},
        {"folder gone", QDir(OutDir()).filePath(QStringLiteral("gone/e.gif"))},
    };
    const std::string gone = QDir(OutDir()).filePath(QStringLiteral("gone/e.gif")).toStdString();
    LocalHttpServer server(3);
    ASSERT_TRUE(server.Listen());
    LocalHttpServer::Route route;
    route.body = ImageBytes("GIF89a");
    server.AddRoute("/e.gif", route);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_desktop.ClearRecord();
        if (c.answer)
            m_desktop.QueueSaveFileName(c.answer->toStdString());
        else
            m_desktop.QueueSaveCancel();
        Download(server.Base() + "/e.gif");
        const auto dialogs = SaveDialogs();
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_TRUE(dialogs[0].answered);
        // a copy that fails says where and why; the others end quietly
        if (c.answer && !c.answer->isEmpty()) {
            ASSERT_EQ(m_desktop.Messages().size(), 1u);
            const std::string start = "ファイルオープンエラー\ncannot write " + gone + ": ";
            EXPECT_EQ(m_desktop.Messages()[0].text.substr(0, start.size()), start);
        } else {
            EXPECT_EQ(m_desktop.Events().size(), 1u); // no message
        }
        EXPECT_TRUE(m_desktop.WrittenFiles().empty());
        EXPECT_TRUE(Entries(TempDir()).isEmpty());
        EXPECT_TRUE(Entries(OutDir()).isEmpty());
    }
    EXPECT_EQ(server.Requests().size(), std::size(cases));
}

// Cancel on the progress dialog stops the transfer: the partial temporary
// file goes and nothing is offered for saving.
TEST_F(DownloadTest, CancelledTransferSavesNothing) {
    LocalHttpServer server(1);
    ASSERT_TRUE(server.Listen());
    LocalHttpServer::Route stalling;
    stalling.generatedSize = 1 << 20;
    stalling.stallAfter = 5000;
    server.AddRoute("/slow.jpg", stalling);

    QStringList tempDuringTransfer;
    qint64 bytesWhenCancelled = 0;
    QString cancelText;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = Frame().findChild<QDialog*>(QString::fromLatin1(DOWNLOAD_PROGRESS_NAME));
        if (!dialog || !dialog->isVisible() || dialog->property(BYTES_RECEIVED_PROPERTY).toLongLong() < 5000)
            return;
        poll.stop();
        tempDuringTransfer = Entries(TempDir());
        bytesWhenCancelled = dialog->property(BYTES_RECEIVED_PROPERTY).toLongLong();
        QPushButton* cancel = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel);
        cancelText = cancel->text();
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    poll.start();
    Download(server.Base() + "/slow.jpg");

    EXPECT_EQ(bytesWhenCancelled, 5000);
    EXPECT_EQ(cancelText, QStringLiteral("キャンセル"));
    ASSERT_EQ(tempDuringTransfer.size(), 1);
    EXPECT_TRUE(tempDuringTransfer[0].startsWith(QStringLiteral("mkn")))
        << tempDuringTransfer[0].toStdString();
    EXPECT_TRUE(m_desktop.Events().empty());
    EXPECT_TRUE(Entries(TempDir()).isEmpty());
    EXPECT_TRUE(Entries(OutDir()).isEmpty());
}

// 50 MB pass through the program in pieces: the peak resident size grows by
// far less than the body.
TEST_F(DownloadTest, LargeBodyIsSavedWithMemoryStayingFlat) {
    constexpr qint64 size = 50LL * 1024 * 1024;
    LocalHttpServer server(1, 120000);
    ASSERT_TRUE(server.Listen());
    LocalHttpServer::Route big;
    big.generatedSize = size;
    server.AddRoute("/big.png", big);
    const QString target = QDir(OutDir()).filePath(QStringLiteral("big.png"));
    m_desktop.QueueSaveFileName(target.toStdString());

    // "5" resets the peak to the present size
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = StatusKb("VmRSS");
    ASSERT_GT(before, 0);
    ASSERT_LE(StatusKb("VmHWM") - before, 1024) << "the peak could not be reset";
    Download(server.Base() + "/big.png");
    const long peakGrowthKb = StatusKb("VmHWM") - before;

    EXPECT_LT(peakGrowthKb, 20 * 1024) << "peak grew by " << peakGrowthKb << " kB";
    EXPECT_TRUE(Entries(TempDir()).isEmpty());

    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    ASSERT_EQ(saved.size(), size);
    QCryptographicHash expected(QCryptographicHash::Sha256);
    QByteArray piece;
    for (qint64 offset = 0; offset < size; offset += piece.size()) {
        piece.resize(std::min<qint64>(1 << 20, size - offset));
        for (qint64 i = 0; i < piece.size(); ++i) piece[i] = PatternByte(offset + i);
        expected.addData(piece);
    }
    QCryptographicHash actual(QCryptographicHash::Sha256);
    ASSERT_TRUE(actual.addData(&saved));
    EXPECT_EQ(actual.result().toHex().toStdString(), expected.result().toHex().toStdString());
}

// An answer larger than the limit, endless or announced, ends the transfer
// with one message naming the address and the limit; nothing stays in TMPDIR.
// The endless one runs against a lowered limit; the announced one against the
// real one (it ends at the headers).
TEST_F(DownloadTest, AnswerOverTheSizeLimitIsStoppedAndRemoved) {
    constexpr long long lowered = 2LL << 20;
    struct RestoreLimit {
        ~RestoreLimit() { SetDownloadSizeLimit(MAX_DOWNLOAD_BYTES); }
    } restore;
    LocalHttpServer server(4, 60000);
    ASSERT_TRUE(server.Listen());
    LocalHttpServer::Route endless;
    endless.generatedSize = 0;
    endless.endless = true;
    server.AddRoute("/endless.png", endless);
    LocalHttpServer::Route huge;
    huge.generatedSize = MAX_DOWNLOAD_BYTES + 1;
    server.AddRoute("/huge.jpg", huge);
    LocalHttpServer::Route exact;
    exact.generatedSize = lowered;
    server.AddRoute("/exact.gif", exact);

    ExpectRefused(server.Base() + "/huge.jpg",
                  TooLargeMessage(server.Base() + "/huge.jpg", MAX_DOWNLOAD_BYTES));
    EXPECT_NE(TooLargeMessage("http://h/x.png", MAX_DOWNLOAD_BYTES).find(" 256 MiB "), std::string::npos);

    SetDownloadSizeLimit(lowered);
    ExpectRefused(server.Base() + "/endless.png", TooLargeMessage(server.Base() + "/endless.png", lowered));

    // Exactly the limit is still an image.
    const QString target = QDir(OutDir()).filePath(QStringLiteral("exact.gif"));
    m_desktop.ClearRecord();
    m_desktop.QueueSaveFileName(target.toStdString());
    Download(server.Base() + "/exact.gif");
    EXPECT_EQ(QFileInfo(target).size(), lowered);
    EXPECT_TRUE(m_desktop.Messages().empty());
    EXPECT_TRUE(Entries(TempDir()).isEmpty());
}

} // namespace
