// One instance per user: later starts of the real Mosaikon program hand their
// text to the running instance (here this test process, or another real
// Mosaikon) and end with exit code 0 and no window.
#include "tests/mainapp/MainAppTestSupport.h"
#include "tests/support/InstancePrinters.h"

#include "app/MosaikonTexts.h"
#include "platform/InstanceChannel.h"
#include "platform/qt/SingleInstance.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestUsers.h"

#include <QProcess>
#include <QSignalSpy>

#include <csignal>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <sys/types.h>

using namespace mainapp_test;
using namespace mosaikon;

namespace {

class InstanceTest : public FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        static int counter = 0;
        // an instance of our own, so that tests running side by side do not meet
        m_name = QStringLiteral("MosaikonTest-%1-%2").arg(QCoreApplication::applicationPid()).arg(++counter);
        qputenv("MOSAIKON_INSTANCE", m_name.toUtf8());
    }
    void TearDown() override {
        for (QProcess* p : m_processes) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
            delete p;
        }
        FrameFixture::TearDown();
        qunsetenv("MOSAIKON_INSTANCE");
    }
    QProcess* StartMosaikon(const QStringList& arguments) {
        auto* process = new QProcess;
        m_processes.push_back(process);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("MOSAIKON_INI"), m_iniPath);
        env.insert(QStringLiteral("MOSAIKON_INSTANCE"), m_name);
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QStringLiteral(MOSAIKON_BIN_DIR "/Mosaikon"), arguments);
        EXPECT_TRUE(process->waitForStarted(5000)) << "Mosaikon " << arguments.join(u' ').toStdString();
        return process;
    }
    // Runs the event loop (this process may be the instance that must answer)
    // until the process has ended; its exit code, or -1.
    static int WaitForExit(QProcess* process) {
        if (process->state() != QProcess::NotRunning) {
            QSignalSpy finished(process, &QProcess::finished);
            if (!finished.wait(15000)) return -1;
        }
        return process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
    }
    // Whether a real Mosaikon already listens for our name: a hand-over of
    // the empty text (which only raises the window) succeeds.
    bool SomeoneListens() {
        platform::SingleInstance probe(m_name);
        return probe.Acquire(QByteArray(), 200) == platform::SingleInstance::Role::HandedOver;
    }

    QString m_name;
    std::vector<QProcess*> m_processes;
};

TEST_F(InstanceTest, SecondStartHandsItsTextToTheRunningWindow) {
    const std::string first = Sjis("最初のテキスト");
    m_app = std::make_unique<CMosaikonApp>(m_desktop);
    ASSERT_EQ(m_app->AcquireInstance(first), platform::SingleInstance::Role::Primary);
    CMainFrame* frame = m_app->InitInstance(first);
    m_app->StartDelivering();

    struct Case {
        QString argument;
        std::vector<std::string> history;
    } cases[] = {
        {QStringLiteral("二番目のテキスト"), {first, Sjis("二番目のテキスト")}},
        {QString(), {first, Sjis("二番目のテキスト")}}, // no text: only raised
        {QStringLiteral("http://example.com/ａｂｃ"),
         {first, Sjis("二番目のテキスト"), Sjis("http://example.com/ａｂｃ")}},
        // looks like one of Qt's own options, but is the text
        {QStringLiteral("-reverse"),
         {first, Sjis("二番目のテキスト"), Sjis("http://example.com/ａｂｃ"), "-reverse"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument.toStdString());
        frame->showMinimized();
        QApplication::processEvents();
        QProcess* second = StartMosaikon(c.argument.isNull() ? QStringList{} : QStringList{c.argument});
        EXPECT_EQ(WaitForExit(second), 0);
        EXPECT_EQ(HistoryTexts(*frame), c.history);
        EXPECT_EQ(ListTexts(*frame), std::vector<std::string>{c.history.back()});
        EXPECT_FALSE(frame->isMinimized());
        EXPECT_EQ(frame->windowTitle(), QStringLiteral("Mosaikon"));
        const QImage grab = frame->SymbolView()->grab().toImage();
        const int side = std::min(grab.width(), grab.height());
        EXPECT_EQ(DecodeGrab(grab.copy(0, 0, side, side)), c.history.back());
    }
}

TEST_F(InstanceTest, LongTextOfASecondStartArrivesWhole) {
    m_app = std::make_unique<CMosaikonApp>(m_desktop);
    ASSERT_EQ(m_app->AcquireInstance({}), platform::SingleInstance::Role::Primary);
    CMainFrame* frame = m_app->InitInstance({});
    m_app->StartDelivering();
    // Near the longest argument a process may be given.
    const std::string text(120000, 'w');
    QProcess* second = StartMosaikon({QString::fromStdString(text)});
    EXPECT_EQ(WaitForExit(second), 0);
    EXPECT_EQ(HistoryTexts(*frame), std::vector<std::string>{text});
    EXPECT_EQ(ListTexts(*frame), std::vector<std::string>{text});
    EXPECT_EQ(frame->LeftTree()->currentItem()->text(0), QString(1000, QLatin1Char('w')) + QChar(0x2026));
}

TEST_F(InstanceTest, TextOfASecondStartWhileTheFirstIsStartingIsNotLost) {
    const std::string first = Sjis("起動中のテキスト");
    m_app = std::make_unique<CMosaikonApp>(m_desktop);
    ASSERT_EQ(m_app->AcquireInstance(first), platform::SingleInstance::Role::Primary);
    // the window does not exist yet when the second start arrives
    QProcess* second = StartMosaikon({QStringLiteral("待っていたテキスト")});
    QProcess* third = StartMosaikon({QStringLiteral("三番目")});
    EXPECT_EQ(WaitForExit(second), 0);
    EXPECT_EQ(WaitForExit(third), 0);

    CMainFrame* frame = m_app->InitInstance(first);
    m_app->StartDelivering();
    QApplication::processEvents();
    const std::vector<std::string> history = HistoryTexts(*frame);
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history[0], first);
    // the two later starts raced each other; both texts arrive, the last one shown
    EXPECT_EQ((std::set<std::string>{history[1], history[2]}),
              (std::set<std::string>{Sjis("待っていたテキスト"), Sjis("三番目")}));
    EXPECT_EQ(ListTexts(*frame), std::vector<std::string>{history[2]});
}

TEST_F(InstanceTest, TwoRealProcessesAndAStaleSocketAfterACrash) {
    QProcess* first = StartMosaikon({QStringLiteral("最初")});
    // wait until it listens: a probe start hands over the empty text
    bool listening = false;
    for (int i = 0; i < 100 && !listening; ++i) {
        listening = SomeoneListens();
        if (!listening) QTest::qWait(50);
    }
    ASSERT_TRUE(listening);
    QProcess* second = StartMosaikon({QStringLiteral("二番目")});
    EXPECT_EQ(WaitForExit(second), 0);
    EXPECT_EQ(first->state(), QProcess::Running); // the first one runs on

    // A crash leaves its socket file behind; the next start must not mind it.
    ::kill(static_cast<pid_t>(first->processId()), SIGKILL);
    EXPECT_EQ(WaitForExit(first), -1);
    ASSERT_TRUE(QFile::exists(platform::SingleInstance::ServerPath(m_name)));

    m_app = std::make_unique<CMosaikonApp>(m_desktop);
    ASSERT_EQ(m_app->AcquireInstance(Sjis("再起動")), platform::SingleInstance::Role::Primary);
    CMainFrame* frame = m_app->InitInstance(Sjis("再起動"));
    m_app->StartDelivering();
    QProcess* third = StartMosaikon({QStringLiteral("三番目")});
    EXPECT_EQ(WaitForExit(third), 0);
    EXPECT_EQ(HistoryTexts(*frame), (std::vector<std::string>{Sjis("再起動"), Sjis("三番目")}));
}

TEST_F(InstanceTest, ClosingInstanceLeavesTheNextStartItsOwnWindow) {
    const std::string first = Sjis("閉じるウィンドウ");
    m_app = std::make_unique<CMosaikonApp>(m_desktop);
    ASSERT_EQ(m_app->AcquireInstance(first), platform::SingleInstance::Role::Primary);
    CMainFrame* frame = m_app->InitInstance(first);
    m_app->StartDelivering();
    QSignalSpy destroyed(frame, &QObject::destroyed);
    frame->close();
    ASSERT_TRUE(WaitForDestruction(destroyed));
    // this process still holds the lock; a later start waits, and once the
    // lock is gone it becomes the instance itself (it keeps running)
    QProcess* later = StartMosaikon({QStringLiteral("閉じた後")});
    QTest::qWait(300);
    m_app.reset(); // releases the lock, as the ending process would
    bool listening = false;
    for (int i = 0; i < 200 && !listening; ++i) {
        listening = SomeoneListens();
        if (!listening) QTest::qWait(50);
    }
    EXPECT_TRUE(listening);
    EXPECT_EQ(later->state(), QProcess::Running);
}

// With no safe folder for the channel (the name in /tmp taken, no cache
// folder), the program still starts, and says so in one message.
TEST_F(InstanceTest, WithNoSafeFolderTheWindowStartsAndSaysSoOnce) {
    const std::string taken = platform::instance::SharedTemporaryDirectory(m_name.toStdString());
    WriteFile(taken, "someone else's");
    ScopedEnv noRuntime("XDG_RUNTIME_DIR", nullptr);
    ScopedEnv noCache("XDG_CACHE_HOME", nullptr);
    ScopedEnv noHome("HOME", "/nonexistent-home");
    m_app = std::make_unique<CMosaikonApp>(m_desktop);
    EXPECT_EQ(m_app->AcquireInstance(Sjis("ひとりで")), platform::SingleInstance::Role::Unavailable);
    CMainFrame* frame = m_app->InitInstance(Sjis("ひとりで"));
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(frame));
    EXPECT_EQ(m_desktop.Messages(),
              (std::vector<platform::ScriptedDesktopServices::Shown>{
                  {taken + INSTANCE_UNAVAILABLE_TEXT, platform::MessageIcon::Warning}}));
    EXPECT_EQ(HistoryTexts(*frame), std::vector<std::string>{Sjis("ひとりで")});
    ::unlink(taken.c_str());
}

// Another local user makes our folder in /tmp first: two real starts of ours
// still meet, through the cache folder, and nothing goes into theirs.
TEST_F(InstanceTest, AnotherUserTakingTheTmpNameDoesNotStopUs) {
    if (!TestUsers::CanMakeUsers()) GTEST_SKIP() << "needs root to make users";
    TestUsers users;
    const std::string victim = users.Add("mknv"), attacker = users.Add("mkna");
    ASSERT_FALSE(victim.empty());
    ASSERT_FALSE(attacker.empty());
    // A place the other users can reach (the test's own folders are private).
    std::string pattern = "/tmp/mosaikon-users-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::string base = pattern;
    struct RemoveAtEnd {
        std::string path;
        ~RemoveAtEnd() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } removeBase{base};
    ASSERT_EQ(::chmod(base.c_str(), 0755), 0);
    const std::string home = base + "/home";
    ASSERT_EQ(::mkdir(home.c_str(), 0700), 0);
    ASSERT_EQ(TestUsers::Shell("chown " + victim + ": " + TestUsers::Quote(home)), 0);
    const std::string program = TestUsers::CopyProgramInto(MOSAIKON_BIN_DIR "/Mosaikon", base);
    ASSERT_FALSE(program.empty());
    const std::string baseName = m_name.toStdString() + "-" + std::to_string(TestUsers::UidOf(victim));
    const std::string squatted = "/tmp/" + baseName;
    ASSERT_EQ(TestUsers::Shell(TestUsers::As(attacker, "", "mkdir -m 777 " + TestUsers::Quote(squatted))), 0);
    RemoveAtEnd removeSquatted{squatted};
    // The users' processes end before the users are removed.
    struct KillAtEnd {
        std::vector<QProcess*>& processes;
        ~KillAtEnd() {
            for (QProcess* p : processes) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
    } killAtEnd{m_processes};

    const auto startAsVictim = [&](const QString& text) {
        auto* process = new QProcess;
        m_processes.push_back(process);
        QProcessEnvironment env; // nothing of ours: no XDG_RUNTIME_DIR
        env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), QString::fromStdString(home));
        env.insert(QStringLiteral("MOSAIKON_INI"), QString::fromStdString(home + "/Mosaikon.ini"));
        env.insert(QStringLiteral("MOSAIKON_INSTANCE"), m_name);
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QStringLiteral("setpriv"),
                       {QStringLiteral("--reuid=") + QString::fromStdString(victim),
                        QStringLiteral("--regid=") + QString::fromStdString(victim),
                        QStringLiteral("--clear-groups"), QString::fromStdString(program), text});
        EXPECT_TRUE(process->waitForStarted(5000));
        return process;
    };
    QProcess* first = startAsVictim(QStringLiteral("最初"));
    const QString socket = QString::fromStdString(home + "/.cache/" + baseName + "/" + baseName + ".socket");
    for (int i = 0; i < 200 && !QFile::exists(socket) && first->state() == QProcess::Running; ++i)
        QTest::qWait(50);
    EXPECT_TRUE(QFile::exists(socket));
    ASSERT_EQ(first->state(), QProcess::Running) << "the first start ended, exit code " << first->exitCode();
    QProcess* second = startAsVictim(QStringLiteral("二番目"));
    EXPECT_EQ(WaitForExit(second), 0);
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_TRUE(EntriesOf(squatted).empty());
}

} // namespace
