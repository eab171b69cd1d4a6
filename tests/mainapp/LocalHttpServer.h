// A small HTTP/1.1 server for the download tests: it listens on 127.0.0.1 on
// a port the system picks, answers a bounded number of requests from a table
// of routes, and shuts itself down after its lifetime even if a test forgets
// it. It runs on the test's own event loop (the download's modal loop serves
// it). Bodies can be given or generated, so that a large one is sent in pieces
// without ever being held here.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QSslConfiguration>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mainapp_test {

// Byte i of a generated body.
inline char PatternByte(qint64 i) { return static_cast<char>((i * 131 + (i >> 9) * 7 + (i >> 17)) & 0xFF); }

class LocalHttpServer {
public:
    struct Route {
        int status = 200;
        std::string reason = "OK";
        std::string body; // sent as given, unless generatedSize is set
        qint64 generatedSize = -1; // a body of PatternByte(0 .. size-1)
        qint64 stallAfter = -1; // send this much of the body, then keep the line open and silent
        qint64 closeAfter = -1; // send this much of the body, then close (short of Content-Length)
        std::string location; // a Location header
        bool endless = false; // a generated body without Content-Length that never ends
    };
    struct Request {
        std::string method;
        std::string target;
        std::map<std::string, std::string> headers; // names in lower case
    };

    // With a TLS configuration (certificate and key) the server speaks https.
    explicit LocalHttpServer(int maxRequests = 4, int lifetimeMs = 30000,
                             std::optional<QSslConfiguration> tls = std::nullopt)
        : m_pServer(tls ? std::make_unique<QSslServer>() : std::make_unique<QTcpServer>()),
          m_nMaxRequests(maxRequests), m_bTls(tls.has_value()) {
        if (tls) static_cast<QSslServer*>(m_pServer.get())->setSslConfiguration(*tls);
        // a TLS connection is pending once its handshake is done
        QObject::connect(m_pServer.get(), &QTcpServer::newConnection, m_pServer.get(), [this] { Accept(); });
        QObject::connect(m_pServer.get(), &QTcpServer::pendingConnectionAvailable, m_pServer.get(),
                         [this] { Accept(); });
        m_deadline.setSingleShot(true);
        QObject::connect(&m_deadline, &QTimer::timeout, m_pServer.get(), [this] { Stop(); });
        m_deadline.start(lifetimeMs);
    }
    ~LocalHttpServer() { Stop(); }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    bool Listen() { return m_pServer->listen(QHostAddress::LocalHost, 0); }
    quint16 Port() const { return m_pServer->serverPort(); }
    std::string Base() const {
        return (m_bTls ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(Port());
    }
    void AddRoute(const std::string& path, Route route) { m_routes[path] = std::move(route); }
    const std::vector<Request>& Requests() const { return m_requests; }

    void Stop() {
        m_deadline.stop();
        m_pServer->close();
        // aborting emits disconnected, whose handler edits the table
        const std::map<QTcpSocket*, Connection> open = std::exchange(m_connections, {});
        for (const auto& [socket, connection] : open) {
            socket->abort();
            socket->deleteLater();
        }
    }

private:
    static constexpr qint64 PIECE = 64 * 1024;
    static constexpr qint64 QUEUED_LIMIT = 256 * 1024;

    struct Connection {
        QByteArray head;
        const Route* route = nullptr;
        qint64 bodySize = 0;
        qint64 limit = 0; // body bytes to send before stalling or closing
        qint64 sent = 0;
    };

    void Accept() {
        while (QTcpSocket* socket = m_pServer->nextPendingConnection()) {
            if (static_cast<int>(m_requests.size()) >= m_nMaxRequests) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            m_connections[socket] = Connection{};
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Read(socket); });
            QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket] { Pump(socket); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
                m_connections.erase(socket);
                socket->deleteLater();
            });
        }
    }

    void Read(QTcpSocket* socket) {
        auto it = m_connections.find(socket);
        if (it == m_connections.end()) return;
        Connection& c = it->second;
        if (c.route) {
            socket->readAll(); // one request per connection
            return;
        }
        c.head += socket->readAll();
        const qsizetype end = c.head.indexOf("\r\n\r\n");
        if (end < 0) {
            if (c.head.size() > 64 * 1024) socket->abort();
            return;
        }
        const Request request = Parse(c.head.left(end));
        m_requests.push_back(request);
        static const Route notFound{404, "Not Found", "no such route", -1, -1, -1, {}, false};
        const auto route = m_routes.find(request.target);
        c.route = route == m_routes.end() ? &notFound : &route->second;
        c.bodySize =
            c.route->generatedSize >= 0 ? c.route->generatedSize : static_cast<qint64>(c.route->body.size());
        c.limit = c.route->stallAfter >= 0 ? c.route->stallAfter
                                           : (c.route->closeAfter >= 0 ? c.route->closeAfter : c.bodySize);
        if (c.route->endless) c.limit = std::numeric_limits<qint64>::max();
        std::string head = "HTTP/1.1 " + std::to_string(c.route->status) + " " + c.route->reason + "\r\n";
        head += "Content-Type: " +
                std::string(c.route->status == 200 ? "application/octet-stream" : "text/html") + "\r\n";
        if (!c.route->endless) head += "Content-Length: " + std::to_string(c.bodySize) + "\r\n";
        if (!c.route->location.empty()) head += "Location: " + c.route->location + "\r\n";
        head += "Connection: close\r\n\r\n";
        socket->write(head.data(), static_cast<qint64>(head.size()));
        Pump(socket);
    }

    void Pump(QTcpSocket* socket) {
        auto it = m_connections.find(socket);
        if (it == m_connections.end() || !it->second.route) return;
        Connection& c = it->second;
        while (c.sent < c.limit && socket->bytesToWrite() < QUEUED_LIMIT) {
            const qint64 n = std::min(PIECE, c.limit - c.sent);
            QByteArray piece;
            if (c.route->generatedSize >= 0) {
                piece.resize(n);
                for (qint64 i = 0; i < n; ++i) piece[i] = PatternByte(c.sent + i);
            } else {
                piece = QByteArray(c.route->body.data() + c.sent, n);
            }
            socket->write(piece);
            c.sent += n;
        }
        const bool stalling = c.route->stallAfter >= 0;
        if (c.sent >= c.limit && !stalling && socket->bytesToWrite() == 0) socket->disconnectFromHost();
    }

    static Request Parse(const QByteArray& head) {
        Request request;
        const QList<QByteArray> lines = head.split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0).toStdString();
        request.target = first.value(1).toStdString();
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers[lines[i].left(colon).trimmed().toLower().toStdString()] =
                    lines[i].mid(colon + 1).trimmed().toStdString();
        }
        return request;
    }

    std::unique_ptr<QTcpServer> m_pServer;
    QTimer m_deadline;
    int m_nMaxRequests;
    bool m_bTls;
    std::map<std::string, Route> m_routes;
    std::vector<Request> m_requests;
    std::map<QTcpSocket*, Connection> m_connections;
};

} // namespace mainapp_test
