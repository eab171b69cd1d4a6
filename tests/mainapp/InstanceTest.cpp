// One instance per user: later starts of the real Mosaikon program hand their
// text to the running instance (here this test process, or another real
// Mosaikon) and end with exit code 0 and no window.
#include "tests/support/InstancePrinters.h"
#include "tests/mainapp/MainAppTestSupport.h"

#include "platform/qt/SingleInstance.h"

#include <QProcess>
#include <QSignalSpy>

#include <csignal>
#include <set>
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

} // namespace
