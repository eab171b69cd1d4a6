// The running instance's side of the hand-over, in this process: the private
// directory, the lock, and the messages it takes or refuses. Raw local
// sockets play the later starts.
#include "platform/qt/SingleInstance.h"
#include "tests/support/InstancePrinters.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"

#include <QEventLoop>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTimer>
#include <QtEndian>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::SingleInstance;

namespace {

// What a raw client saw: the bytes answered, and whether the instance closed
// the connection.
struct Exchange {
    // Bytes gathered over the whole exchange, in the order they came; a refused message leaves it
    // empty.
    QByteArray answer;
    bool closed = false;
};

// Sends bytes to the instance's socket and collects the answer until the
// instance closes the connection.
Exchange Send(const QString& path, const QByteArray& bytes) {
    // The instance under test lives in this same thread, so it can accept, read and answer just
    // while an event loop runs here. That is why the exchange is driven by a nested loop rather
    // than by blocking reads, and why the callers can check their signal spies as soon as this
    // returns.
    Exchange result;
    QLocalSocket socket;
    QEventLoop loop;
    QObject::connect(&socket, &QLocalSocket::readyRead, [&] { result.answer += socket.readAll(); });
    QObject::connect(&socket, &QLocalSocket::disconnected, [&] {
        result.closed = true;
        loop.quit();
    });
    // Bounds the wait: an instance that never closes the connection would otherwise hang the test.
    // The loop is the timer's context object, so a timer still pending at return goes away with
    // it.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    socket.connectToServer(path);
    // Connecting needs no help from the instance's event loop, since the listening socket queues
    // the connection until it is accepted. If it fails, the result is an empty answer with closed
    // still false.
    if (!socket.waitForConnected(5000)) return result;
    socket.write(bytes);
    loop.exec();
    return result;
}

// Builds the expected six-byte answer: four bytes of magic, one of version, one of status.
// Comparing whole answers with it also catches missing or surplus bytes.
QByteArray Ack(std::uint8_t status) {
    QByteArray answer(SingleInstance::MAGIC, 4);
    answer.append(static_cast<char>(SingleInstance::VERSION));
    answer.append(static_cast<char>(status));
    return answer;
}

// Builds a message header field by field, so that the tests can send values EncodeMessage would
// not be asked for. With a four-byte magic it is 10 bytes long, and the length goes out
// big-endian: 3 becomes 00 00 00 03. Nothing checks that the length matches the text appended by
// the caller.
QByteArray Header(const QByteArray& magic, std::uint8_t version, std::uint8_t flags, quint32 length) {
    QByteArray header = magic;
    header.append(static_cast<char>(version));
    header.append(static_cast<char>(flags));
    char be[4];
    qToBigEndian(length, be);
    header.append(be, 4);
    return header;
}

// Gives each test a primary instance in its own runtime folder. The order of the members matters:
// the folder and the environment variable come before the instance, so its paths resolve there,
// and destruction in reverse order ends the instance first. The spies come after the instance they
// watch.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed assertion here keeps the test body from running. Delivery is deliberately not
        // started: the queueing test needs the state before StartDelivering, and the tests that
        // want delivery call it themselves.
        ASSERT_EQ(instance.Acquire(QByteArray(), 1000), SingleInstance::Role::Primary);
        ASSERT_TRUE(instance.IsListening());
        path = SingleInstance::ServerPath(QStringLiteral("Mosaikon"));
    }

    TempFolder runtime;
    ScopedEnv env{"XDG_RUNTIME_DIR", runtime.Path().c_str()};
    SingleInstance instance;
    QSignalSpy texts{&instance, &SingleInstance::textReceived};
    QSignalSpy activations{&instance, &SingleInstance::activationRequested};
    // Socket path that the raw clients connect to; filled in by SetUp.
    QString path;
};

TEST_F(SingleInstanceTest, FilesLieInThePrivateDirectory) {
    EXPECT_EQ(SingleInstance::PrivateDirectory(QStringLiteral("Mosaikon")).toStdString(), runtime.Path());
    const std::string uid = std::to_string(::getuid());
    EXPECT_EQ(path.toStdString(), runtime / ("Mosaikon-" + uid + ".socket"));
    EXPECT_EQ(SingleInstance::LockFilePath(QStringLiteral("Mosaikon")).toStdString(),
              runtime / ("Mosaikon-" + uid + ".lock"));
    // The mask 077 covers the group and other bits, so a socket with mode 0600 passes while 0660
    // would leave 060 and fail.
    struct stat st {};
    ASSERT_EQ(::stat(path.toLocal8Bit().constData(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 077, 0u);
}

TEST_F(SingleInstanceTest, DeliversWellFormedMessagesAndAcknowledges) {
    instance.StartDelivering();
    // The first byte, 0x83, cannot start a UTF-8 sequence, so a conversion anywhere on the way
    // would show up as changed bytes.
    const QByteArray kanji("\x83\x65\x83\x58\x83\x67", 6); // テスト
    // Exactly the permitted maximum, which must still be accepted; one more is refused in the
    // malformed-message test.
    const QByteArray longest(static_cast<qsizetype>(SingleInstance::MAX_TEXT_LENGTH), 'A');
    const struct {
        QByteArray text;
        QByteArray delivered; // empty: only raised
        bool keptAsUtf8 = false;
    } cases[] = {
        {"http://example.com/", "http://example.com/"},
        {kanji, kanji},
        {"line1\r\nline2", "line1\r\nline2"},
        {QByteArray(), QByteArray()},
        {QByteArray("ab\0cd", 5), "ab"}, // a text ends at its first zero byte
        {longest, longest},
        {"\xE2\x82\xAC 5", "\xE2\x82\xAC 5", true}, // kept as UTF-8, and said so
    };
    // The spies keep counting across the cases, so the expectations are running totals. The seven
    // cases end at 7 activations but 6 texts, because the empty text raises the window without a
    // textReceived.
    int expectedTexts = 0;
    int expectedActivations = 0;
    for (const auto& c : cases) {
        // Cut to 40 bytes, as the longest case would flood a failure report.
        SCOPED_TRACE(c.text.left(40).toHex().toStdString());
        const Exchange exchange = Send(path, SingleInstance::EncodeMessage(c.text, c.keptAsUtf8));
        EXPECT_EQ(exchange.answer, Ack(SingleInstance::ACK_DELIVERED));
        EXPECT_TRUE(exchange.closed);
        ++expectedActivations;
        ASSERT_EQ(activations.count(), expectedActivations);
        if (!c.delivered.isEmpty()) {
            ++expectedTexts;
            // Fatal on a mismatch because last() below needs at least one recorded signal.
            ASSERT_EQ(texts.count(), expectedTexts);
            EXPECT_EQ(texts.last().at(0).toByteArray(), c.delivered);
            EXPECT_EQ(texts.last().at(1).toBool(), c.keptAsUtf8);
        }
        // Repeated outside the branch so that a text wrongly reported for the empty case is caught
        // too.
        EXPECT_EQ(texts.count(), expectedTexts);
    }
}

TEST_F(SingleInstanceTest, RefusesMalformedMessagesWithoutHarm) {
    instance.StartDelivering();
    const QByteArray magic(SingleInstance::MAGIC, 4);
    const quint32 tooLong = SingleInstance::MAX_TEXT_LENGTH + 1;
    // Each row breaks one rule. "huge length" sends a bare header whose length is the largest
    // 32-bit value, and "bytes after the message" announces 3 bytes but sends the 6 of "abcdef".
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"over-long", Header(magic, SingleInstance::VERSION, 0, tooLong) + QByteArray(4096, 'A')},
        {"huge length", Header(magic, SingleInstance::VERSION, 0, 0xFFFFFFFFu)},
        {"wrong magic", Header("MSKX", SingleInstance::VERSION, 0, 3) + "abc"},
        {"other version", Header(magic, SingleInstance::VERSION + 1, 0, 3) + "abc"},
        {"unknown flags", Header(magic, SingleInstance::VERSION, 2, 3) + "abc"},
        {"bytes after the message", Header(magic, SingleInstance::VERSION, 0, 3) + "abcdef"},
        {"not a message", "GET / HTTP/1.0\r\n\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Exchange exchange = Send(path, c.bytes);
        EXPECT_TRUE(exchange.closed);
        // A refusal is a close without an acknowledgement, so a sender can tell it from a message
        // that was delivered or queued.
        EXPECT_TRUE(exchange.answer.isEmpty());
        EXPECT_EQ(texts.count(), 0);
        EXPECT_EQ(activations.count(), 0);
    }
    // Still serving.
    EXPECT_EQ(Send(path, SingleInstance::EncodeMessage("after")).answer, Ack(SingleInstance::ACK_DELIVERED));
    ASSERT_EQ(texts.count(), 1);
    EXPECT_EQ(texts.at(0).at(0).toByteArray(), "after");
}

TEST_F(SingleInstanceTest, TruncatedMessageIsDropped) {
    instance.StartDelivering();
    {
        QLocalSocket socket;
        socket.connectToServer(path);
        ASSERT_TRUE(socket.waitForConnected(5000));
        // The header announces the 13 bytes of "complete text", but just the 4 of "comp" follow
        // it.
        socket.write(SingleInstance::EncodeMessage("complete text").left(SingleInstance::HEADER_SIZE + 4));
        // The bytes must have left before the disconnect. No event loop runs in this block, so the
        // instance first deals with this connection, its bytes and its end during the Send below.
        ASSERT_TRUE(socket.waitForBytesWritten(5000));
        socket.disconnectFromServer();
    }
    // The next sender is served, and only its text arrives.
    EXPECT_EQ(Send(path, SingleInstance::EncodeMessage("next")).answer, Ack(SingleInstance::ACK_DELIVERED));
    ASSERT_EQ(texts.count(), 1);
    EXPECT_EQ(texts.at(0).at(0).toByteArray(), "next");
    EXPECT_EQ(activations.count(), 1);
}

TEST_F(SingleInstanceTest, SilentSenderDoesNotBlockOthersAndIsDropped) {
    instance.StartDelivering();
    QLocalSocket silent;
    // Spying starts before the connection is made, because the instance may drop this client while
    // Send runs its loop further down.
    QSignalSpy silentClosed(&silent, &QLocalSocket::disconnected);
    silent.connectToServer(path);
    ASSERT_TRUE(silent.waitForConnected(5000));
    QLocalSocket halfway;
    QSignalSpy halfwayClosed(&halfway, &QLocalSocket::disconnected);
    halfway.connectToServer(path);
    ASSERT_TRUE(halfway.waitForConnected(5000));
    // Five bytes are half of the ten-byte header, so the instance cannot even know the length yet.
    halfway.write(SingleInstance::EncodeMessage("never finished").left(5));

    EXPECT_EQ(Send(path, SingleInstance::EncodeMessage("meanwhile")).answer,
              Ack(SingleInstance::ACK_DELIVERED));
    ASSERT_EQ(texts.count(), 1);
    EXPECT_EQ(texts.at(0).at(0).toByteArray(), "meanwhile");

    // The count is checked first because wait() reports just a new signal and would miss a drop
    // that has already happened. Five times the client timeout leaves room for a slow machine.
    EXPECT_TRUE(silentClosed.count() > 0 || silentClosed.wait(SingleInstance::CLIENT_TIMEOUT_MS * 5));
    EXPECT_TRUE(halfwayClosed.count() > 0 || halfwayClosed.wait(SingleInstance::CLIENT_TIMEOUT_MS * 5));
    EXPECT_EQ(texts.count(), 1);
    EXPECT_EQ(activations.count(), 1);
}

TEST_F(SingleInstanceTest, QueuesUntilDeliveringThenKeepsArrivalOrder) {
    // SetUp has acquired the role but not started delivery, so messages are accepted and
    // acknowledged as queued rather than delivered.
    EXPECT_EQ(Send(path, SingleInstance::EncodeMessage("first")).answer, Ack(SingleInstance::ACK_QUEUED));
    EXPECT_EQ(Send(path, SingleInstance::EncodeMessage(QByteArray())).answer,
              Ack(SingleInstance::ACK_QUEUED));
    EXPECT_EQ(Send(path, SingleInstance::EncodeMessage("second")).answer, Ack(SingleInstance::ACK_QUEUED));
    EXPECT_EQ(texts.count(), 0);
    EXPECT_EQ(activations.count(), 0);

    // The queue is emptied inside this call: the counts are checked right after it, with no event
    // loop in between. Three queued messages give 3 activations but 2 texts, the middle one being
    // empty.
    instance.StartDelivering();
    ASSERT_EQ(texts.count(), 2);
    EXPECT_EQ(texts.at(0).at(0).toByteArray(), "first");
    EXPECT_EQ(texts.at(1).at(0).toByteArray(), "second");
    EXPECT_EQ(activations.count(), 3);

    EXPECT_EQ(Send(path, SingleInstance::EncodeMessage("third")).answer, Ack(SingleInstance::ACK_DELIVERED));
    ASSERT_EQ(texts.count(), 3);
    EXPECT_EQ(texts.at(2).at(0).toByteArray(), "third");
}

TEST_F(SingleInstanceTest, StopListeningClosesTheChannel) {
    instance.StartDelivering();
    instance.StopListening();
    EXPECT_FALSE(instance.IsListening());
    QLocalSocket socket;
    socket.connectToServer(path);
    EXPECT_FALSE(socket.waitForConnected(1000));
    EXPECT_EQ(texts.count(), 0);
}

TEST_F(SingleInstanceTest, AnotherUsersConnectionIsDropped) {
    // The child has to change its user id, which takes root.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
    instance.StartDelivering();
    // Let the other user reach the socket at all; the instance must still
    // refuse it.
    const QByteArray dir = QFile::encodeName(QString::fromStdString(runtime.Path()));
    const QByteArray socketPath = QFile::encodeName(path);
    // Mode 0711 lets others pass through the directory and 0777 lets them connect to the socket.
    // With the file permissions out of the way, what is tested is the instance's own refusal.
    ASSERT_EQ(::chmod(dir.constData(), 0711), 0);
    ASSERT_EQ(::chmod(socketPath.constData(), 0777), 0);
    // Encoded before the fork, as are the paths, so that the child needs no allocation or Qt call.
    // It gives up its group before its user, since after setuid it would lack the right to change
    // the group.
    const QByteArray message = SingleInstance::EncodeMessage("from another user");

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only system calls here. Exit codes: 0 dropped, 1 answered,
        // 2 could not connect, 4 could not change user.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(4);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The address is zeroed and one byte is held back, so the copied path stays
        // zero-terminated even if it had to be cut.
        std::memcpy(address.sun_path, socketPath.constData(),
                    std::min<size_t>(socketPath.size(), sizeof address.sun_path - 1));
        if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ::_exit(2);
        if (::write(fd, message.constData(), message.size()) < 0) {
            // Already dropped.
        }
        // End of input (0) and a read error (-1) both count as dropped; a single answered byte is
        // enough for exit code 1.
        char answer[16];
        ::_exit(::read(fd, answer, sizeof answer) > 0 ? 1 : 0);
    }
    int status = -1;
    // Waits with an event loop and WNOHANG because the child's read ends when the instance, in
    // this process, handles the connection. A blocking waitpid would leave the two waiting for
    // each other.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 10000));
    ::chmod(dir.constData(), 0700);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(texts.count(), 0);
    EXPECT_EQ(activations.count(), 0);
}

TEST(SingleInstanceLock, HeldLockWithoutListenerFailsAfterTimeout) {
    TempFolder runtime;
    ScopedEnv env("XDG_RUNTIME_DIR", runtime.Path().c_str());
    const QByteArray lockPath = QFile::encodeName(SingleInstance::LockFilePath(QStringLiteral("Mosaikon")));
    const int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    // An flock lock belongs to the open file description, so it conflicts with a separate open of
    // the same file even within one process. This descriptor can therefore play another instance
    // that holds the lock but does not listen.
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    {
        SingleInstance instance;
        EXPECT_EQ(instance.Acquire("text", 300), SingleInstance::Role::Failed);
        EXPECT_FALSE(instance.IsListening());
    }
    ::close(fd);
    // Closing the descriptor released the lock. The lock file itself still exists, and must not
    // keep a new instance from becoming primary.
    SingleInstance instance;
    EXPECT_EQ(instance.Acquire("text", 300), SingleInstance::Role::Primary);
}

TEST(SingleInstanceLock, UnansweredHandOverFailsAfterTimeout) {
    TempFolder runtime;
    ScopedEnv env("XDG_RUNTIME_DIR", runtime.Path().c_str());
    SingleInstance first;
    ASSERT_EQ(first.Acquire(QByteArray()), SingleInstance::Role::Primary);
    // Without an event loop the first cannot answer: the second gives up.
    SingleInstance second;
    EXPECT_EQ(second.Acquire("text", 300), SingleInstance::Role::Failed);
    // Asked again on the same object: a failed attempt must leave it able to try once more, with
    // the same outcome.
    EXPECT_EQ(second.Acquire("text", 300), SingleInstance::Role::Failed);
}

// The private directory when there is no usable $XDG_RUNTIME_DIR.
class PrivateDirectoryTest : public ::testing::Test {
protected:
    // Also called by hand between the cases of a test, to clear the name for the next one.
    // remove_all does not follow a symbolic link but removes the link itself, and the error_code
    // overload keeps a failure from throwing.
    void TearDown() override {
        std::error_code error;
        std::filesystem::remove_all(fallback, error);
    }

    // The process id keeps parallel runs apart in the shared /tmp. With process id 4242 and user
    // id 1000 the fallback is /tmp/MosaikonTest-4242-1000. It must be declared before fallback,
    // whose initialiser reads it.
    const QString name = QStringLiteral("MosaikonTest-%1").arg(::getpid());
    const std::string fallback = "/tmp/" + name.toStdString() + "-" + std::to_string(::getuid());
};

TEST_F(PrivateDirectoryTest, FallbackIsMadePrivateAndUsed) {
    // Unset, empty, relative and missing. The directory is not removed between the passes, so the
    // later ones also check that an existing private directory is accepted again.
    const char* runtimes[] = {nullptr, "", "relative/dir", "/nonexistent-runtime-dir"};
    for (const char* runtime : runtimes) {
        SCOPED_TRACE(runtime ? runtime : "(unset)");
        ScopedEnv env("XDG_RUNTIME_DIR", runtime);
        EXPECT_EQ(SingleInstance::PrivateDirectory(name).toStdString(), fallback);
        struct stat st {};
        // Uses lstat rather than stat so that a link to a directory would not pass for the
        // directory itself.
        ASSERT_EQ(::lstat(fallback.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_EQ(st.st_uid, ::getuid());
    }
    ScopedEnv env("XDG_RUNTIME_DIR", nullptr);
    SingleInstance instance(name);
    EXPECT_EQ(instance.Acquire(QByteArray(), 300), SingleInstance::Role::Primary);
}

TEST_F(PrivateDirectoryTest, RuntimeDirOpenToOthersIsNotUsed) {
    TempFolder runtime;
    // Mode 0755 lets group and others read and enter, which is enough to rule the folder out
    // although it exists and is absolute.
    ASSERT_EQ(::chmod(runtime.Path().c_str(), 0755), 0);
    ScopedEnv env("XDG_RUNTIME_DIR", runtime.Path().c_str());
    EXPECT_EQ(SingleInstance::PrivateDirectory(name).toStdString(), fallback);
}

TEST_F(PrivateDirectoryTest, UntrustedFallbackIsRefused) {
    ScopedEnv env("XDG_RUNTIME_DIR", nullptr);
    // No cache folder to fall back to either.
    ScopedEnv noCache("XDG_CACHE_HOME", nullptr);
    ScopedEnv noHome("HOME", "/nonexistent-home");
    TempFolder target; // private, but reached through a link
    // Each case puts something unacceptable at the fallback name. The directories get their mode
    // from a separate chmod because mkdir's mode is reduced by the umask.
    const struct {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"open to others",
         [&] {
             ::mkdir(fallback.c_str(), 0700);
             ::chmod(fallback.c_str(), 0777);
         }},
        {"group access",
         [&] {
             ::mkdir(fallback.c_str(), 0700);
             ::chmod(fallback.c_str(), 0750);
         }},
        {"a link", [&] { ASSERT_EQ(::symlink(target.Path().c_str(), fallback.c_str()), 0); }},
        {"a file", [&] { WriteFile(fallback, "x"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        EXPECT_TRUE(SingleInstance::PrivateDirectory(name).isEmpty());
        SingleInstance instance(name);
        // Without a directory there is no place for a lock or a socket, which is reported as
        // Unavailable, unlike the Failed of a hand-over that timed out.
        EXPECT_EQ(instance.Acquire("text", 300), SingleInstance::Role::Unavailable);
        // The name must be free again, or the next case's mkdir or symlink would fail on what is
        // already there.
        TearDown();
    }
}

// Whatever another user has put at the name in /tmp (made first, or our name
// as their link), the user's cache folder serves instead, made private; both
// sides of the channel find it.
TEST_F(PrivateDirectoryTest, TakenNameInTmpFallsBackToTheCacheFolder) {
    ScopedEnv env("XDG_RUNTIME_DIR", nullptr);
    ScopedEnv noCache("XDG_CACHE_HOME", nullptr);
    TempFolder home, target;
    ScopedEnv homeEnv("HOME", home.Path().c_str());
    // With XDG_CACHE_HOME unset, the cache folder is .cache under HOME, and the directory in it
    // carries the same name and user id as the one in /tmp.
    const std::string cached = home / (".cache/" + name.toStdString() + "-" + std::to_string(::getuid()));
    const struct {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"open to others",
         [&] {
             ::mkdir(fallback.c_str(), 0700);
             ::chmod(fallback.c_str(), 01777);
         }},
        {"a link", [&] { ASSERT_EQ(::symlink(target.Path().c_str(), fallback.c_str()), 0); }},
        {"a file", [&] { WriteFile(fallback, "x"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        EXPECT_EQ(SingleInstance::PrivateDirectory(name).toStdString(), cached);
        struct stat st {};
        ASSERT_EQ(::lstat(cached.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        // The mask 07777 includes the sticky and set-id bits, so a mode such as the 01777 used
        // above could not slip through.
        EXPECT_EQ(st.st_mode & 07777, 0700u);
        // rfind with position 0 tests for a prefix: the result is 0 when the socket path starts
        // with the cache directory and npos otherwise.
        EXPECT_EQ(platform::instance::ServerPath(name.toStdString()).rfind(cached + "/", 0), 0u);
        {
            SingleInstance instance(name);
            EXPECT_EQ(instance.Acquire(QByteArray(), 300), SingleInstance::Role::Primary);
        }
        EXPECT_TRUE(EntriesOf(target.Path()).empty()) << "nothing made through the link";
        // Clears the name in /tmp but not the cache directory, so the second and third cases find
        // that directory already made.
        TearDown();
    }
}

} // namespace
