// Hand-over between real processes: single_instance_probe plays the main
// program's start-up, as the running instance and as later starts.
#include "platform/qt/SingleInstance.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

const QString PROBE = QStringLiteral(MOSAIKON_BIN_DIR "/single_instance_probe");
constexpr int WAIT_MS = 15000;

QByteArray Hex(const QByteArray& text) { return text.toHex(); }

// The probe's line for a received text.
QByteArray TextLine(const QByteArray& text) {
    if (text.size() <= 256) return "text " + Hex(text);
    return "text sha256:" + QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex() + ' ' +
           QByteArray::number(text.size());
}

// One probe process and the lines it printed.
class Probe {
public:
    explicit Probe(const std::string& runtimeDir) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtimeDir));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }
    ~Probe() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(WAIT_MS);
        }
    }

    void Start(const QStringList& arguments) {
        m_process.start(PROBE, arguments);
        ASSERT_TRUE(m_process.waitForStarted(WAIT_MS)) << "probe " << arguments.join(u' ').toStdString();
    }

    // Waits until the probe has printed line; false if it ends or the wait
    // runs out first.
    bool WaitFor(const QByteArray& line) {
        for (;;) {
            Collect();
            if (m_lines.contains(line)) return true;
            if (m_process.state() == QProcess::NotRunning || !m_process.waitForReadyRead(WAIT_MS)) {
                Collect();
                return m_lines.contains(line);
            }
        }
    }

    // Waits for a line that starts with prefix and returns the rest of it.
    QByteArray WaitForPrefix(const QByteArray& prefix) {
        for (;;) {
            Collect();
            for (const QByteArray& line : m_lines) {
                if (line.startsWith(prefix)) return line.mid(prefix.size());
            }
            if (m_process.state() == QProcess::NotRunning || !m_process.waitForReadyRead(WAIT_MS)) return {};
        }
    }

    // Waits for the end; the exit code, -1 when it did not end normally.
    int Finish() {
        if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(WAIT_MS)) return -1;
        Collect();
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }

    void Send(const QByteArray& command) {
        m_process.write(command + '\n');
        m_process.waitForBytesWritten(WAIT_MS);
    }

    void Kill() {
        m_process.kill();
        m_process.waitForFinished(WAIT_MS);
    }

    // Lines printed so far, the role line and the primary's "own" line left out.
    QList<QByteArray> Events() {
        Collect();
        QList<QByteArray> events;
        for (const QByteArray& line : m_lines) {
            if (!line.startsWith("role ") && !line.startsWith("own ") && !line.startsWith("spawned "))
                events << line;
        }
        return events;
    }
    QList<QByteArray> Lines() {
        Collect();
        return m_lines;
    }

private:
    // Takes in what the probe has written so far.
    void Collect() {
        while (m_process.state() == QProcess::Running && m_process.waitForReadyRead(0)) {}
        m_pending += m_process.readAllStandardOutput();
        qsizetype newline;
        while ((newline = m_pending.indexOf('\n')) >= 0) {
            m_lines << m_pending.left(newline);
            m_pending.remove(0, newline + 1);
        }
    }

    QProcess m_process;
    QByteArray m_pending;
    QList<QByteArray> m_lines;
};

// Connections that connect and then say nothing, as many idle clients would.
class IdleConnections {
public:
    ~IdleConnections() {
        for (int fd : m_fds) ::close(fd);
    }
    // Opens up to count connections to the socket at path, waiting while the
    // listener's queue is full; stops early when the listener is gone.
    // The number that stand.
    int Open(const std::string& path, int count) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (path.size() >= sizeof address.sun_path) return 0;
        path.copy(address.sun_path, path.size());
        for (int tries = 0; static_cast<int>(m_fds.size()) < count && tries < 20000;) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (fd < 0) break;
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
                m_fds.push_back(fd);
                continue;
            }
            const int error = errno;
            ::close(fd);
            if (error != EAGAIN) break; // refused or no socket: nobody listens
            ++tries;
            ::poll(nullptr, 0, 1); // the listener's queue is full: let it accept
        }
        return static_cast<int>(m_fds.size());
    }

private:
    std::vector<int> m_fds;
};

// Room for up to count more descriptors in this process; how many there are.
int MakeRoomForDescriptors(int count) {
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    const rlim_t wanted = static_cast<rlim_t>(count) + 64;
    if (limit.rlim_cur < wanted) {
        limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, wanted);
        ::setrlimit(RLIMIT_NOFILE, &limit);
        ::getrlimit(RLIMIT_NOFILE, &limit);
    }
    return static_cast<int>(std::min<rlim_t>(static_cast<rlim_t>(count), limit.rlim_cur - 64));
}

class HandOverProcessTest : public ::testing::Test {
protected:
    // A later start with text, run to its end.
    void RunSecond(const QByteArray& text, const QByteArray& expectedRole = "role handedover") {
        SCOPED_TRACE("second start with " + testing::PrintToString(text));
        Probe second(runtime.Path());
        second.Start({QStringLiteral("--hex"), QString::fromLatin1(Hex(text))});
        EXPECT_EQ(second.Finish(), expectedRole == "role failed" ? 3 : 0);
        EXPECT_EQ(second.Lines().value(0), expectedRole);
    }

    TempFolder runtime;
    ScopedEnv env{"XDG_RUNTIME_DIR", runtime.Path().c_str()};
};

TEST_F(HandOverProcessTest, LaterStartsHandTheirTextsOver) {
    Probe first(runtime.Path());
    first.Start({QStringLiteral("--hex"), QString::fromLatin1(Hex("own text"))});
    ASSERT_TRUE(first.WaitFor("role primary"));
    EXPECT_TRUE(first.WaitFor("own " + Hex("own text")));

    const QByteArray texts[] = {
        "https://example.com/a?b=c", QByteArray("\x83\x65\x83\x58\x83\x67", 6), // テスト
        "two\r\nlines", QByteArray(60000, 'x'), // as hex, just under the size of one argument
    };
    QList<QByteArray> expected;
    for (const QByteArray& text : texts) {
        SCOPED_TRACE(text.left(30).toStdString());
        RunSecond(text);
        expected << "activate" << TextLine(text);
        // The hand-over is acknowledged after delivery: the text is there.
        EXPECT_EQ(first.Events(), expected);
    }
    first.Send("quit");
    EXPECT_EQ(first.Finish(), 0);
}

TEST_F(HandOverProcessTest, EmptyTextOnlyRaises) {
    Probe first(runtime.Path());
    first.Start({});
    ASSERT_TRUE(first.WaitFor("role primary"));
    RunSecond(QByteArray());
    RunSecond("after");
    EXPECT_EQ(first.Events(), (QList<QByteArray>{"activate", "activate", TextLine("after")}));
}

TEST_F(HandOverProcessTest, TextsForAStartingInstanceAreQueuedInOrder) {
    Probe first(runtime.Path());
    first.Start({QStringLiteral("--queue")});
    ASSERT_TRUE(first.WaitFor("role primary"));
    // Both later starts end at once, acknowledged while the window is not there.
    RunSecond("A");
    RunSecond("B");
    EXPECT_TRUE(first.Events().isEmpty());

    first.Send("deliver");
    ASSERT_TRUE(first.WaitFor(TextLine("B")));
    EXPECT_EQ(first.Events(),
              (QList<QByteArray>{"delivering", "activate", TextLine("A"), "activate", TextLine("B")}));
}

TEST_F(HandOverProcessTest, StartWhileTheInstanceIsBusyBuildingItsWindowIsServedAfterwards) {
    Probe first(runtime.Path());
    first.Start({QStringLiteral("--hold")});
    ASSERT_TRUE(first.WaitFor("role primary"));
    // The running instance has no event loop yet: the later start waits.
    Probe second(runtime.Path());
    second.Start({QStringLiteral("--hex"), QString::fromLatin1(Hex("waiting"))});
    QTest::qWait(300);
    first.Send("go");
    EXPECT_EQ(second.Finish(), 0);
    EXPECT_EQ(second.Lines().value(0), "role handedover");
    ASSERT_TRUE(first.WaitFor(TextLine("waiting")));
    EXPECT_EQ(first.Events(), (QList<QByteArray>{"activate", TextLine("waiting")}));
}

TEST_F(HandOverProcessTest, StartWhileTheInstanceIsClosingTakesOver) {
    Probe first(runtime.Path());
    first.Start({});
    ASSERT_TRUE(first.WaitFor("role primary"));
    first.Send("stop");
    ASSERT_TRUE(first.WaitFor("stopped"));

    // The lock is still held: the later start retries until the first is gone.
    Probe second(runtime.Path());
    second.Start({QStringLiteral("--hex"), QString::fromLatin1(Hex("not lost"))});
    QTest::qWait(300);
    first.Send("quit");
    EXPECT_EQ(first.Finish(), 0);
    EXPECT_EQ(first.Events(), QList<QByteArray>{"stopped"});

    ASSERT_TRUE(second.WaitFor("role primary"));
    EXPECT_TRUE(second.WaitFor("own " + Hex("not lost")));
    // And it is the instance now.
    RunSecond("third");
    EXPECT_TRUE(second.WaitFor(TextLine("third")));
}

TEST_F(HandOverProcessTest, ManyIdleConnectionsDoNotStopTheHandOver) {
    // As on a machine with "ulimit -n 256": without a cap the listener runs
    // out of descriptors after some 250 connections.
    // About 1,050 where this process may have them (at least 400, well past
    // what the listener could hold).
    const int IDLE = MakeRoomForDescriptors(1050);
    ASSERT_GE(IDLE, 400);
    Probe first(runtime.Path());
    first.Start({QStringLiteral("--fd-limit"), QStringLiteral("256")});
    ASSERT_TRUE(first.WaitFor("role primary"));

    const std::string socketPath =
        platform::SingleInstance::ServerPath(QStringLiteral("Mosaikon")).toStdString();
    IdleConnections idle;
    EXPECT_EQ(idle.Open(socketPath, IDLE), IDLE);
    // The idle connections stay open while a real later start hands over.
    RunSecond("after the flood");
    EXPECT_TRUE(first.WaitFor(TextLine("after the flood")));
    EXPECT_EQ(first.Events(), (QList<QByteArray>{"activate", TextLine("after the flood")}));
}

TEST_F(HandOverProcessTest, ListenerClosedByAFailedAcceptIsCreatedAgain) {
    // So few descriptors that accepting fails long before the cap on
    // connections is reached; Qt then closes the listener.
    Probe first(runtime.Path());
    first.Start({QStringLiteral("--fd-limit"), QStringLiteral("40")});
    ASSERT_TRUE(first.WaitFor("role primary"));

    const std::string socketPath =
        platform::SingleInstance::ServerPath(QStringLiteral("Mosaikon")).toStdString();
    {
        IdleConnections idle;
        const int opened = idle.Open(socketPath, 200);
        EXPECT_LT(opened, 200); // the listener went away on the way
        EXPECT_GT(opened, 0);
    }
    // Once the idle connections are gone the listener is back.
    RunSecond("after the failed accept");
    EXPECT_TRUE(first.WaitFor(TextLine("after the failed accept")));
}

TEST_F(HandOverProcessTest, KilledInstanceDoesNotBlockTheNextStart) {
    Probe first(runtime.Path());
    // A program started by the instance outlives it; it must not keep the lock.
    first.Start({QStringLiteral("--spawn"), QStringLiteral("/bin/sleep")});
    ASSERT_TRUE(first.WaitFor("role primary"));
    const qint64 spawned = first.WaitForPrefix("spawned ").toLongLong();
    EXPECT_GT(spawned, 0);
    first.Kill();
    // Left behind: the socket file and the lock file.
    EXPECT_TRUE(QFile::exists(platform::SingleInstance::ServerPath(QStringLiteral("Mosaikon"))));
    EXPECT_TRUE(QFile::exists(platform::SingleInstance::LockFilePath(QStringLiteral("Mosaikon"))));

    Probe next(runtime.Path());
    next.Start({QStringLiteral("--timeout"), QStringLiteral("2000"), QStringLiteral("--hex"),
                QString::fromLatin1(Hex("next"))});
    EXPECT_TRUE(next.WaitFor("role primary"));
    EXPECT_TRUE(next.WaitFor("own " + Hex("next")));
    RunSecond("to the new instance");
    EXPECT_TRUE(next.WaitFor(TextLine("to the new instance")));
    if (spawned > 0) ::kill(static_cast<pid_t>(spawned), SIGKILL);
}

} // namespace
