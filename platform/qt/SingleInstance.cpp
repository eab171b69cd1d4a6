#include "platform/qt/SingleInstance.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace platform {
namespace {

// Pause between two rounds of "take the lock, else hand over".
constexpr int RETRY_PAUSE_MS = 75;

bool PeerUid(qintptr fd, uid_t* uid) {
    if (fd < 0) return false;
#if defined(SO_PEERCRED)
    struct ucred cred {};
    socklen_t length = sizeof cred;
    if (::getsockopt(static_cast<int>(fd), SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0 ||
        length != sizeof cred)
        return false;
    *uid = cred.uid;
    return true;
#else
    gid_t gid = 0;
    return ::getpeereid(static_cast<int>(fd), uid, &gid) == 0;
#endif
}

bool IsSameUser(qintptr fd) {
    uid_t uid = 0;
    return PeerUid(fd, &uid) && uid == ::getuid();
}

int Remaining(const QDeadlineTimer& deadline) {
    return static_cast<int>(std::max<qint64>(0, deadline.remainingTime()));
}

QByteArray Answer(std::uint8_t status) {
    const std::string answer = instance::EncodeAnswer(status);
    return QByteArray(answer.data(), static_cast<qsizetype>(answer.size()));
}

} // namespace

SingleInstance::SingleInstance(const QString& name, QObject* parent) : QObject(parent), m_strName(name) {
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::OnNewConnection);
    // QLocalServer closes itself (and removes its socket file) when an accept
    // fails, for instance when descriptors run out; later starts would then
    // find nobody. It is re-created as soon as it can be.
    m_pRelistenTimer = new QTimer(this);
    m_pRelistenTimer->setInterval(RELISTEN_INTERVAL_MS);
    connect(m_pRelistenTimer, &QTimer::timeout, this, &SingleInstance::KeepListening);
}

SingleInstance::~SingleInstance() {
    StopListening();
    if (m_nLockFd >= 0) ::close(m_nLockFd);
}

QString SingleInstance::PrivateDirectory(const QString& name) {
    return QFile::decodeName(instance::PrivateDirectory(QFile::encodeName(name).toStdString()).c_str());
}

QString SingleInstance::LockFilePath(const QString& name) {
    return QFile::decodeName(instance::LockFilePath(QFile::encodeName(name).toStdString()).c_str());
}

QString SingleInstance::ServerPath(const QString& name) {
    return QFile::decodeName(instance::ServerPath(QFile::encodeName(name).toStdString()).c_str());
}

QByteArray SingleInstance::EncodeMessage(const QByteArray& text, bool keptAsUtf8) {
    const std::string message =
        instance::EncodeMessage(std::string_view(text.constData(), text.size()), keptAsUtf8);
    return QByteArray(message.data(), static_cast<qsizetype>(message.size()));
}

SingleInstance::Role SingleInstance::Acquire(const QByteArray& text, int timeoutMs, bool keptAsUtf8) {
    if (m_bAcquired) return m_role;
    m_bAcquired = true;
    if (PrivateDirectory(m_strName).isEmpty()) return m_role = Role::Unavailable;

    // A text the running instance would refuse still raises its window.
    const QByteArray sent = static_cast<std::uint32_t>(text.size()) > MAX_TEXT_LENGTH ? QByteArray() : text;
    const QDeadlineTimer deadline(std::max(0, timeoutMs));
    for (;;) {
        // The holder may have ended while we tried to reach it: then this
        // start is the instance and shows its text in its own window.
        if (TryLock()) {
            Listen();
            return m_role = Role::Primary;
        }
        // Refused, not listening yet or no longer: try again shortly.
        if (HandOver(sent, keptAsUtf8, Remaining(deadline))) return m_role = Role::HandedOver;
        if (deadline.hasExpired()) return m_role = Role::Failed;
        QThread::msleep(static_cast<unsigned long>(std::min(RETRY_PAUSE_MS, Remaining(deadline))));
    }
}

bool SingleInstance::TryLock() {
    const QByteArray path = QFile::encodeName(LockFilePath(m_strName));
    if (path.isEmpty()) return false;
    // Close-on-exec: a program we start must not keep the lock alive after us.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) {
        ::close(fd);
        return false;
    }
    int result;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        ::close(fd);
        return false;
    }
    m_nLockFd = fd;
    return true;
}

void SingleInstance::Listen() {
    const QString path = ServerPath(m_strName);
    if (path.isEmpty()) return;
    // We hold the lock, so a socket file there is a dead instance's.
    QLocalServer::removeServer(path);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    // Should this fail, the instance still runs and tries again shortly;
    // later starts retry meanwhile.
    m_server.listen(path);
    m_bWantListening = true;
    m_pRelistenTimer->start();
}

void SingleInstance::KeepListening() {
    if (m_bWantListening && !m_server.isListening()) Listen();
}

bool SingleInstance::HandOver(const QByteArray& text, bool keptAsUtf8, int timeoutMs) {
    return instance::HandOver(QFile::encodeName(m_strName).toStdString(),
                              std::string_view(text.constData(), text.size()), timeoutMs, keptAsUtf8);
}

void SingleInstance::StartDelivering() {
    if (m_bDelivering || m_bFlushing) return;
    // Texts that arrive while the queue is flushed (a handler may run an
    // event loop) join its end, so arrival order holds.
    m_bFlushing = true;
    while (!m_queue.isEmpty()) Deliver(m_queue.takeFirst());
    m_bFlushing = false;
    m_bDelivering = true;
}

void SingleInstance::StopListening() {
    m_bWantListening = false;
    if (m_pRelistenTimer) m_pRelistenTimer->stop();
    m_server.close();
    // Half-read messages are dropped; their senders retry and take over.
    while (!m_clients.isEmpty()) Drop(m_clients.first().socket);
}

void SingleInstance::OnNewConnection() {
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        if (!IsSameUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        Client client;
        client.socket = socket;
        client.timer = new QTimer(socket);
        client.timer->setSingleShot(true);
        client.timer->setInterval(CLIENT_TIMEOUT_MS);
        connect(client.timer, &QTimer::timeout, this, [this, socket] { OnTimeout(socket); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { Drop(socket); });
        m_clients.append(client);
        client.timer->start();
        OnReadyRead(socket);
        // The oldest connections have had the longest time to send.
        while (m_clients.size() > MAX_CLIENTS) Drop(m_clients.first().socket);
    }
    KeepListening();
}

SingleInstance::Client* SingleInstance::Find(QLocalSocket* socket) {
    for (Client& client : m_clients) {
        if (client.socket == socket) return &client;
    }
    return nullptr;
}

void SingleInstance::OnReadyRead(QLocalSocket* socket) {
    Client* client = Find(socket);
    if (!client) return;
    HandedText text;
    switch (ReadMessage(*client, &text)) {
    case Parse::Incomplete: return;
    case Parse::Refused: Drop(socket); return;
    case Parse::Complete: break;
    }

    // The connection is done with before the text is delivered: a handler
    // may run an event loop in which more connections come and go.
    m_clients.removeIf([socket](const Client& c) { return c.socket == socket; });
    socket->disconnect(this);
    const bool queued = !m_bDelivering;
    if (queued)
        m_queue.append(text);
    else
        Deliver(text);

    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    socket->write(Answer(queued ? ACK_QUEUED : ACK_DELIVERED));
    socket->disconnectFromServer();
    if (socket->state() == QLocalSocket::UnconnectedState) socket->deleteLater();
}

SingleInstance::Parse SingleInstance::ReadMessage(Client& client, HandedText* handed) {
    QByteArray& buffer = client.buffer;
    // Read no more than the message still needs, so that a long or endless
    // sender costs at most one message's worth of memory.
    for (;;) {
        qint64 wanted = HEADER_SIZE - buffer.size();
        if (buffer.size() >= HEADER_SIZE)
            wanted = HEADER_SIZE + static_cast<qint64>(qFromBigEndian<quint32>(buffer.constData() + 6)) -
                     buffer.size();
        if (wanted == 0) break;
        const QByteArray chunk = client.socket->read(wanted);
        if (chunk.isEmpty()) return Parse::Incomplete;
        buffer += chunk;
        if (buffer.size() == HEADER_SIZE) {
            if (!instance::ParseHeader(std::string_view(buffer.constData(), HEADER_SIZE)))
                return Parse::Refused;
        }
    }
    // The sender waits for the answer; bytes after the message are not ours.
    if (client.socket->bytesAvailable() > 0) return Parse::Refused;
    QByteArray* text = &handed->text;
    *text = buffer.mid(HEADER_SIZE);
    handed->keptAsUtf8 = (static_cast<std::uint8_t>(buffer[5]) & instance::FLAG_UTF8) != 0;
    // A text ends at its first zero byte.
    const qsizetype zero = text->indexOf('\0');
    if (zero >= 0) text->truncate(zero);
    return Parse::Complete;
}

void SingleInstance::OnTimeout(QLocalSocket* socket) {
    // The event loop may have been busy: take in what has arrived meanwhile
    // (this delivers a complete message) before giving up on the sender.
    if (Find(socket)) socket->waitForReadyRead(0);
    if (Find(socket)) {
        OnReadyRead(socket);
        if (Find(socket)) Drop(socket);
    }
}

void SingleInstance::Drop(QLocalSocket* socket) {
    const qsizetype removed = m_clients.removeIf([socket](const Client& c) { return c.socket == socket; });
    if (removed == 0) return;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void SingleInstance::Deliver(const HandedText& handed) {
    emit activationRequested();
    if (!handed.text.isEmpty()) emit textReceived(handed.text, handed.keptAsUtf8);
}

} // namespace platform
