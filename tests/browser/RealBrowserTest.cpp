// The three entries in real browsers (Chromium, Firefox ESR), driven as a
// user drives them: the extension loaded from browser/extension, the host
// manifests written by the settings' apply, a local page with a link, a
// Japanese selection and an image; xdotool right-clicks each and chooses the
// entry from the keyboard, and the running Mosaikon (this process, with an
// instance name and folders of its own) must show exactly that text as a new
// history item. An entry switched off must leave the menu.
#include "app/browsermenu/BrowserExtension.h"
#include "tests/mainapp/MainAppTestSupport.h"
#include "tests/support/InstancePrinters.h"
#include "tests/support/TempFolder.h"
#include "tests/support/XServer.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <sys/stat.h>

using namespace mainapp_test;
using namespace mosaikon;

namespace {

constexpr int PAGE_LEFT = 40; // where the page puts its three targets (CSS pixels)
constexpr int LINK_TOP = 40;
constexpr int SELECTION_TOP = 140;
constexpr int IMAGE_TOP = 240;
constexpr int IMAGE_SIZE = 120;

// The page: a link whose path is Japanese (the browser sends it
// percent-encoded), a Japanese text the page selects itself, and an image.
// The title tells where the page's top-left corner is on the screen.
const char PAGE[] = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>loading</title>
<style>
body { margin: 0; font-size: 32px; font-family: "Noto Sans CJK JP", sans-serif; }
#link, #selection, #image { position: absolute; left: 40px; }
#link { top: 40px; } #selection { top: 140px; } #image { top: 240px; width: 120px; height: 120px; }
</style></head>
<body>
<a id="link" href="/日本語のページ/index.html?a=1&amp;b=%22x%22">リンク先のページ</a>
<span id="selection">日本語の表示テキスト「選択」</span>
<img id="image" src="/picture.png" alt="">
<script>
getSelection().selectAllChildren(document.getElementById("selection"));
const pageLeft = window.mozInnerScreenX ?? window.screenX;
const pageTop = window.mozInnerScreenY ?? window.screenY + window.outerHeight - window.innerHeight;
document.title = "ready " + Math.round(pageLeft) + " " + Math.round(pageTop);
</script>
</body></html>
)";

class RealBrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"xdotool", "xwininfo", "Xvfb", "python3"})
            ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) << tool;
        ASSERT_TRUE(m_dir.isValid());
        const QString home = m_dir.filePath(QStringLiteral("home"));
        const QString runtime = m_dir.filePath(QStringLiteral("run"));
        ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/.config")));
        ASSERT_EQ(::mkdir(QFile::encodeName(runtime).constData(), 0700), 0);
        const QByteArray name = "MosaikonBrowser-" + QByteArray::number(QCoreApplication::applicationPid());
        m_variables.emplace_back(std::make_unique<ScopedEnv>("HOME", home.toLocal8Bit().constData()));
        m_variables.emplace_back(std::make_unique<ScopedEnv>(
            "XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toLocal8Bit().constData()));
        m_variables.emplace_back(
            std::make_unique<ScopedEnv>("XDG_RUNTIME_DIR", runtime.toLocal8Bit().constData()));
        m_variables.emplace_back(std::make_unique<ScopedEnv>(
            "MOSAIKON_INI", m_dir.filePath(QStringLiteral("Mosaikon.ini")).toLocal8Bit().constData()));
        m_variables.emplace_back(std::make_unique<ScopedEnv>("MOSAIKON_INSTANCE", name.constData()));

        m_places =
            mosaikon::browsermenu::RunningProgramPlaces(); // the test's folder is the build's bin folder
        m_places.m_strExecutableDirectory = MOSAIKON_BIN_DIR;
        ASSERT_EQ(m_places.m_strConfigDirectory, (home + QStringLiteral("/.config")).toStdString());
        ASSERT_TRUE(x.Start(QStringLiteral("1280x1024x24")));
        ASSERT_TRUE(ServePage());
    }
    void TearDown() override {
        XServer::Stop(m_browser);
        XServer::Stop(m_http);
        m_app.reset();
    }

    // The settings sheet's OK with these boxes.
    void SwitchEntries(bool link, bool selection, bool image) {
        platform::ProfileSettings settings(platform::SettingsFilePath());
        ASSERT_TRUE(mosaikon::browsermenu::ApplyBrowserMenuEntries(link, selection, image, settings, m_places,
                                                                   m_desktop));
        ASSERT_TRUE(m_desktop.Events().empty());
    }

    // This process becomes the running Mosaikon.
    CMainFrame& StartMosaikon() {
        m_app = std::make_unique<CMosaikonApp>(m_desktop);
        EXPECT_EQ(m_app->AcquireInstance(""), platform::SingleInstance::Role::Primary);
        CMainFrame* frame = m_app->InitInstance("");
        m_app->StartDelivering();
        return *frame;
    }

    bool ServePage() {
        const QString root = m_dir.filePath(QStringLiteral("site"));
        QDir().mkpath(root);
        QFile page(root + QStringLiteral("/index.html"));
        if (!page.open(QIODevice::WriteOnly) || page.write(PAGE) != qint64(sizeof PAGE - 1)) return false;
        page.close();
        QImage picture(IMAGE_SIZE, IMAGE_SIZE, QImage::Format_RGB32);
        picture.fill(QColor(30, 90, 160));
        if (!picture.save(root + QStringLiteral("/picture.png"))) return false;
        m_http.setProgram(QStringLiteral("python3"));
        m_http.setArguments({QStringLiteral("-u"), QStringLiteral("-m"), QStringLiteral("http.server"),
                             QStringLiteral("--bind"), QStringLiteral("127.0.0.1"),
                             QStringLiteral("--directory"), root, QStringLiteral("0")});
        m_http.start();
        if (!m_http.waitForStarted(5000)) return false;
        // "Serving HTTP on 127.0.0.1 port 43210 (http://127.0.0.1:43210/) ..."
        const QRegularExpression port(QStringLiteral("port (\\d+)"));
        QByteArray out;
        for (int i = 0; i < 100 && !port.match(QString::fromLatin1(out)).hasMatch(); ++i) {
            QTest::qWait(50);
            out += m_http.readAllStandardOutput();
        }
        m_nPort = port.match(QString::fromLatin1(out)).captured(1).toInt();
        return m_nPort > 0;
    }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(m_nPort); }

    QProcessEnvironment Environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), x.Display());
        return env;
    }

    // Runs a tool to its end with the event loop going (the instance in this
    // process must be able to answer meanwhile); its standard output.
    QString Run(const QString& program, const QStringList& arguments) {
        QProcess tool;
        tool.setProcessEnvironment(Environment());
        tool.start(program, arguments);
        if (!tool.waitForStarted(5000)) return {};
        if (!QTest::qWaitFor([&] { return tool.state() == QProcess::NotRunning; }, 15000)) {
            tool.kill();
            tool.waitForFinished(5000);
            return {};
        }
        return QString::fromLocal8Bit(tool.readAllStandardOutput());
    }
    QString Xdotool(const QStringList& arguments) { return Run(QStringLiteral("xdotool"), arguments); }

    void StartChromium() {
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("chromium")).isEmpty());
        const QString userData =
            QString::fromStdString(m_places.m_strConfigDirectory) + QStringLiteral("/chromium");
        m_browser.setProcessEnvironment(Environment());
        // its complaints (no D-Bus here) go to a log in the test's folder
        m_browser.setProcessChannelMode(QProcess::MergedChannels);
        m_browser.setStandardOutputFile(m_dir.filePath(QStringLiteral("chromium.log")));
        m_browser.start(QStringLiteral("chromium"),
                        {QStringLiteral("--no-sandbox"), QStringLiteral("--test-type"),
                         QStringLiteral("--no-first-run"), QStringLiteral("--disable-gpu"),
                         QStringLiteral("--user-data-dir=") + userData,
                         QStringLiteral("--load-extension=" MOSAIKON_EXTENSION_DIR),
                         QStringLiteral("--window-position=0,0"), QStringLiteral("--window-size=1000,800"),
                         QString::fromStdString(Base() + "/index.html")});
        ASSERT_TRUE(m_browser.waitForStarted(10000));
        WaitForPage();
    }

    // Firefox takes an unsigned extension from its profile's extensions
    // folder when signatures are not required (ESR) and sideloading is on.
    void StartFirefox() {
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("firefox-esr")).isEmpty());
        const QString profile = m_dir.filePath(QStringLiteral("firefox-profile"));
        ASSERT_TRUE(QDir().mkpath(profile + QStringLiteral("/extensions")));
        QFile prefs(profile + QStringLiteral("/user.js"));
        ASSERT_TRUE(prefs.open(QIODevice::WriteOnly));
        prefs.write("user_pref(\"xpinstall.signatures.required\", false);\n"
                    "user_pref(\"extensions.autoDisableScopes\", 0);\n"
                    "user_pref(\"extensions.enabledScopes\", 15);\n"
                    "user_pref(\"browser.shell.checkDefaultBrowser\", false);\n"
                    "user_pref(\"browser.startup.homepage_override.mstone\", \"ignore\");\n"
                    "user_pref(\"browser.aboutwelcome.enabled\", false);\n"
                    "user_pref(\"datareporting.policy.dataSubmissionEnabled\", false);\n"
                    "user_pref(\"toolkit.telemetry.reportingpolicy.firstRun\", false);\n");
        prefs.close();
        // The extension's folder as an .xpi named by its ID.
        QProcess zip;
        zip.setWorkingDirectory(QStringLiteral(MOSAIKON_EXTENSION_DIR));
        zip.start(QStringLiteral("python3"),
                  {QStringLiteral("-m"), QStringLiteral("zipfile"), QStringLiteral("-c"),
                   profile + QStringLiteral("/extensions/") +
                       QString::fromUtf8(mosaikon::browsermenu::FIREFOX_EXTENSION_ID) +
                       QStringLiteral(".xpi"),
                   QStringLiteral("manifest.json"), QStringLiteral("background.js")});
        ASSERT_TRUE(zip.waitForFinished(15000));
        ASSERT_EQ(zip.exitCode(), 0);

        m_browser.setProcessEnvironment(Environment());
        m_browser.setProcessChannelMode(QProcess::MergedChannels);
        m_browser.setStandardOutputFile(m_dir.filePath(QStringLiteral("firefox.log")));
        m_browser.start(QStringLiteral("firefox-esr"),
                        {QStringLiteral("--no-remote"), QStringLiteral("--profile"), profile,
                         QStringLiteral("--window-size"), QStringLiteral("1000,800"),
                         QString::fromStdString(Base() + "/index.html")});
        ASSERT_TRUE(m_browser.waitForStarted(10000));
        WaitForPage();
    }

    void WaitForPage() {
        // The page's title tells where the page lies on the screen.
        const QRegularExpression ready(QStringLiteral("^ready (-?\\d+) (-?\\d+)"));
        QRegularExpressionMatch match;
        const bool loaded = QTest::qWaitFor(
            [&] {
                const QString ids =
                    Xdotool({QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^ready ")});
                if (ids.trimmed().isEmpty()) return false;
                match = ready.match(Xdotool({QStringLiteral("getwindowname"), ids.split('\n').first()}));
                return match.hasMatch();
            },
            60000);
        ASSERT_TRUE(loaded);
        m_pageOrigin = QPoint(match.captured(1).toInt(), match.captured(2).toInt());
    }

    // The context menu the browser opened at point, as xwininfo sees it: the
    // top-level window placed at the pointer (a few pixels off in Firefox).
    // Empty when none.
    QRect MenuAt(QPoint point) {
        const QString tree =
            Run(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")});
        const QRegularExpression child(QStringLiteral("\\s(\\d+)x(\\d+)\\+(-?\\d+)\\+(-?\\d+)\\s"));
        for (const QString& line : tree.split(QLatin1Char('\n'))) {
            const QRegularExpressionMatch m = child.match(line);
            if (!m.hasMatch()) continue;
            const QRect r(m.captured(3).toInt(), m.captured(4).toInt(), m.captured(1).toInt(),
                          m.captured(2).toInt());
            const QPoint offset = r.topLeft() - point;
            if (offset.x() >= 0 && offset.x() <= 4 && offset.y() >= 0 && offset.y() <= 4 && r.height() > 20)
                return r;
        }
        return {};
    }

    // Right-clicks at the page position and waits for the menu; its geometry.
    QRect OpenMenu(QPoint pagePoint) {
        const QPoint screen = m_pageOrigin + pagePoint;
        m_lastPoint = screen;
        Xdotool({QStringLiteral("mousemove"), QString::number(screen.x()), QString::number(screen.y()),
                 QStringLiteral("click"), QStringLiteral("3")});
        QRect menu;
        static_cast<void>(QTest::qWaitFor(
            [&] {
                menu = MenuAt(screen);
                return !menu.isEmpty();
            },
            10000));
        return menu;
    }
    void CloseMenu() {
        Xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
        static_cast<void>(QTest::qWaitFor([&] { return MenuAt(m_lastPoint).isEmpty(); }, 5000));
    }

    // Opens the menu at the page position and presses the keys that choose the entry;
    // the history items that arrive by the time one more has (or 10 s have
    // passed). The extension reads the entries when it starts, so the first
    // choice is tried again while its entry is not there yet.
    std::vector<std::string> Choose(CMainFrame& frame, QPoint pagePoint, const QStringList& keys,
                                    int tries = 1) {
        const std::size_t before = HistoryTexts(frame).size();
        for (int i = 0; i < tries; ++i) {
            if (OpenMenu(pagePoint).isEmpty()) continue;
            SaveScreenshot(m_strBrowser + QLatin1Char('-') + keys.join(QLatin1Char('-')));
            Xdotool(QStringList{QStringLiteral("key")} + keys);
            if (QTest::qWaitFor([&] { return HistoryTexts(frame).size() > before; }, 10000)) break;
            CloseMenu();
        }
        const std::vector<std::string> texts = HistoryTexts(frame);
        return {texts.begin() + static_cast<std::ptrdiff_t>(std::min(before, texts.size())), texts.end()};
    }

    // With $MOSAIKON_BROWSER_SHOTS naming a folder, the screen with the open
    // menu is saved there as NAME.png (for the manual and for reviews).
    void SaveScreenshot(const QString& name) {
        const QString folder = qEnvironmentVariable("MOSAIKON_BROWSER_SHOTS");
        if (folder.isEmpty()) return;
        QDir().mkpath(folder);
        Run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                       folder + QLatin1Char('/') + name + QStringLiteral(".png")});
    }

    static QPoint LinkPoint() { return {PAGE_LEFT + 20, LINK_TOP + 20}; }
    static QPoint SelectionPoint() { return {PAGE_LEFT + 60, SELECTION_TOP + 20}; }
    static QPoint ImagePoint() { return {PAGE_LEFT + IMAGE_SIZE / 2, IMAGE_TOP + IMAGE_SIZE / 2}; }

    QTemporaryDir m_dir;
    std::vector<std::unique_ptr<ScopedEnv>> m_variables;
    mosaikon::browsermenu::BrowserMenuPlaces m_places;
    platform::ScriptedDesktopServices m_desktop;
    std::unique_ptr<CMosaikonApp> m_app;
    XServer x;
    QProcess m_http;
    QProcess m_browser;
    int m_nPort = 0;
    QPoint m_pageOrigin;
    QString m_strBrowser = QStringLiteral("chromium"); // names the screenshots
    QPoint m_lastPoint;
};

TEST_F(RealBrowserTest, ChromiumShowsEachEntrysTextInMosaikonAndDropsASwitchedOffEntry) {
    SwitchEntries(true, true, true);
    CMainFrame& frame = StartMosaikon();
    StartChromium();
    ASSERT_FALSE(HasFailure());

    const std::string link = Base() + "/%E6%97%A5%E6%9C%AC%E8%AA%9E%E3%81%AE%E3%83%9A%E3%83%BC%E3%82%B8/"
                                      "index.html?a=1&b=%22x%22";
    EXPECT_EQ(Choose(frame, LinkPoint(), {QStringLiteral("u")}, 6), std::vector<std::string>{link});
    EXPECT_EQ(Choose(frame, SelectionPoint(), {QStringLiteral("q")}),
              std::vector<std::string>{Sjis("日本語の表示テキスト「選択」")});
    EXPECT_EQ(Choose(frame, ImagePoint(), {QStringLiteral("m")}),
              std::vector<std::string>{Base() + "/picture.png"});
    // each one a new item, shown in the list too
    EXPECT_EQ(HistoryTexts(frame).size(), 3u);
    EXPECT_EQ(ListTexts(frame), std::vector<std::string>{Base() + "/picture.png"});

    const QRect withEntry = OpenMenu(SelectionPoint());
    ASSERT_FALSE(withEntry.isEmpty());
    CloseMenu();

    // Switched off in the settings: the host refuses it from now on, and the
    // extension, told so, reads the entries again and drops it.
    SwitchEntries(true, false, true);
    EXPECT_TRUE(Choose(frame, SelectionPoint(), {QStringLiteral("q")}).empty());
    CloseMenu();
    QRect withoutEntry;
    const bool dropped = QTest::qWaitFor(
        [&] {
            withoutEntry = OpenMenu(SelectionPoint());
            CloseMenu();
            return !withoutEntry.isEmpty() && withoutEntry.height() < withEntry.height();
        },
        20000);
    EXPECT_TRUE(dropped);
    EXPECT_LT(withoutEntry.height(), withEntry.height());
    // its key now chooses nothing; the next text to arrive is the link's
    static_cast<void>(OpenMenu(SelectionPoint()));
    Xdotool({QStringLiteral("key"), QStringLiteral("q")});
    CloseMenu();
    EXPECT_EQ(Choose(frame, LinkPoint(), {QStringLiteral("u")}), std::vector<std::string>{link});
    EXPECT_EQ(HistoryTexts(frame).size(), 4u);
}

} // namespace

// Firefox puts an extension's entries last in the menu and groups them in a
// submenu when two apply (a page with a selection adds the selection entry to
// every menu), and its own "Inspect (Q)" shares the selection entry's access
// key: so the selection is chosen first, by the arrow key from the end, and the
// page's selection is cleared before the link and the image.
TEST_F(RealBrowserTest, FirefoxShowsEachEntrysTextInMosaikonAndDropsASwitchedOffEntry) {
    m_strBrowser = QStringLiteral("firefox");
    SwitchEntries(true, true, true);
    CMainFrame& frame = StartMosaikon();
    StartFirefox();
    ASSERT_FALSE(HasFailure());

    const QStringList last{QStringLiteral("Up"), QStringLiteral("Return")};
    EXPECT_EQ(Choose(frame, SelectionPoint(), last, 6),
              std::vector<std::string>{Sjis("日本語の表示テキスト「選択」")});
    const QPoint empty = m_pageOrigin + QPoint(600, 500);
    Xdotool({QStringLiteral("mousemove"), QString::number(empty.x()), QString::number(empty.y()),
             QStringLiteral("click"), QStringLiteral("1")});

    const std::string link = Base() + "/%E6%97%A5%E6%9C%AC%E8%AA%9E%E3%81%AE%E3%83%9A%E3%83%BC%E3%82%B8/"
                                      "index.html?a=1&b=%22x%22";
    EXPECT_EQ(Choose(frame, LinkPoint(), {QStringLiteral("u")}), std::vector<std::string>{link});
    EXPECT_EQ(Choose(frame, ImagePoint(), last), std::vector<std::string>{Base() + "/picture.png"});
    EXPECT_EQ(HistoryTexts(frame).size(), 3u);

    const QRect withEntry = OpenMenu(ImagePoint());
    ASSERT_FALSE(withEntry.isEmpty());
    CloseMenu();
    SwitchEntries(true, true, false);
    EXPECT_TRUE(Choose(frame, ImagePoint(), last).empty());
    CloseMenu();
    QRect withoutEntry;
    const bool dropped = QTest::qWaitFor(
        [&] {
            withoutEntry = OpenMenu(ImagePoint());
            CloseMenu();
            return !withoutEntry.isEmpty() && withoutEntry.height() < withEntry.height();
        },
        20000);
    EXPECT_TRUE(dropped);
    EXPECT_LT(withoutEntry.height(), withEntry.height());
    EXPECT_EQ(Choose(frame, LinkPoint(), {QStringLiteral("u")}), std::vector<std::string>{link});
    EXPECT_EQ(HistoryTexts(frame).size(), 4u);
}
