// An X server of the test's own (Xvfb picks a free display), so a test neither
// needs nor disturbs the one it may run under; ended with the object.
#pragma once

#include <QProcess>
#include <QString>

class XServer {
public:
    // size: the screen as Xvfb takes it, "WIDTHxHEIGHTxDEPTH".
    bool Start(const QString& size = QStringLiteral("800x600x24")) {
        m_server.start(QStringLiteral("Xvfb"),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                        QStringLiteral("0"), size, QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!m_server.waitForStarted(5000)) return false;
        QByteArray out;
        while (!out.contains('\n') && m_server.waitForReadyRead(10000))
            out += m_server.readAllStandardOutput();
        bool ok = false;
        const int number = out.trimmed().toInt(&ok);
        if (ok) m_strDisplay = QStringLiteral(":%1").arg(number);
        return ok;
    }
    ~XServer() { Stop(m_server); }
    XServer() = default;
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // ":N"
    QString Display() const { return m_strDisplay; }

    // Ends a process politely, then for good.
    static void Stop(QProcess& process) {
        if (process.state() == QProcess::NotRunning) return;
        process.terminate();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

private:
    QProcess m_server;
    QString m_strDisplay;
};
