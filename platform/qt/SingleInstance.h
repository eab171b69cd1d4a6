// One running instance per user, and the road by which a later start hands
// its text to it.
//
// The lock is a file held with flock() in a private per-user directory
// ($XDG_RUNTIME_DIR, or /tmp/<name>-<uid> made with mode 0700); the kernel
// drops it when the holder dies, so a crash leaves nothing that blocks the next
// start. The holder listens on a local socket in the same directory and takes
// framed messages (see EncodeMessage) only from processes of the same user.
// The places and the message are InstanceChannel's, shared with the
// browser's host, which hands texts over without Qt.
//
// A later start connects, sends its text and waits for the acknowledgement,
// which comes once the text has reached the window (or has been queued because
// the window is not built yet). When the holder is still starting or already
// closing it retries until it can hand over or take the lock itself.
#pragma once

#include <QByteArray>
#include <QList>
#include <QLocalServer>
#include <QObject>
#include <QString>

#include "platform/InstanceChannel.h"

#include <cstdint>

class QLocalSocket;
class QTimer;

namespace platform {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& name = QStringLiteral("Mosaikon"), QObject* parent = nullptr);
    ~SingleInstance() override;

    enum class Role { Primary, HandedOver, Failed, Unavailable };

    // Primary: this process holds the lock and listens (queued delivery until StartDelivering()).
    // HandedOver: another instance runs and acknowledged textCp932 (empty: just raise it).
    // Failed: neither within timeoutMs (then the caller ends silently).
    // Unavailable: no private directory can be trusted or made (another user
    // holds its names): there is no channel; the caller runs on its own and says so.
    // Call once; later calls return the first answer.
    // keptAsUtf8: the text is UTF-8 that CP932 could not hold (see InstanceChannel.h).
    Role Acquire(const QByteArray& text, int timeoutMs = 5000, bool keptAsUtf8 = false);
    // The window exists: flush queued texts in arrival order, then deliver directly.
    void StartDelivering();
    // At shutdown, before the window goes: later starts retry and then take over.
    void StopListening();

    bool IsListening() const { return m_server.isListening(); }
    int ClientCount() const { return static_cast<int>(m_clients.size()); }

    // The private directory for name ("" when none can be trusted or made),
    // the lock file and the socket inside it.
    static QString PrivateDirectory(const QString& name);
    static QString LockFilePath(const QString& name);
    static QString ServerPath(const QString& name);

    // The hand-over message and its answer: see InstanceChannel.h.
    static constexpr const char (&MAGIC)[4] = instance::MAGIC;
    static constexpr std::uint8_t VERSION = instance::VERSION;
    static constexpr int HEADER_SIZE = instance::HEADER_SIZE;
    static constexpr int ANSWER_SIZE = instance::ANSWER_SIZE;
    static constexpr std::uint8_t ACK_DELIVERED = instance::ACK_DELIVERED;
    static constexpr std::uint8_t ACK_QUEUED = instance::ACK_QUEUED;
    static constexpr std::uint32_t MAX_TEXT_LENGTH = instance::MAX_TEXT_LENGTH;
    // A connection that has not sent a whole message by then is dropped.
    static constexpr int CLIENT_TIMEOUT_MS = 2000;
    // At most this many connections are read at once; a newer one pushes the
    // oldest out, so idle connections cannot use up the process's descriptors.
    static constexpr int MAX_CLIENTS = 64;
    // How often a listener that has closed (an accept failed) is re-created.
    static constexpr int RELISTEN_INTERVAL_MS = 250;
    static QByteArray EncodeMessage(const QByteArray& text, bool keptAsUtf8 = false);

signals:
    void textReceived(const QByteArray& text, bool keptAsUtf8); // non-empty texts
    void activationRequested(); // every hand-over, with or without text

private:
    struct Client {
        QLocalSocket* socket = nullptr;
        QTimer* timer = nullptr;
        QByteArray buffer;
    };
    enum class Parse { Incomplete, Complete, Refused };

    bool TryLock();
    void Listen();
    void KeepListening();
    struct HandedText {
        QByteArray text;
        bool keptAsUtf8 = false;
    };
    bool HandOver(const QByteArray& text, bool keptAsUtf8, int timeoutMs);
    void OnNewConnection();
    void OnReadyRead(QLocalSocket* socket);
    void OnTimeout(QLocalSocket* socket);
    void Drop(QLocalSocket* socket);
    Client* Find(QLocalSocket* socket);
    Parse ReadMessage(Client& client, HandedText* text);
    void Deliver(const HandedText& text);

    QString m_strName;
    int m_nLockFd = -1;
    bool m_bAcquired = false;
    Role m_role = Role::Failed;
    QLocalServer m_server;
    QTimer* m_pRelistenTimer = nullptr;
    bool m_bWantListening = false;
    QList<Client> m_clients;
    QList<HandedText> m_queue;
    bool m_bDelivering = false;
    bool m_bFlushing = false;
};

} // namespace platform
