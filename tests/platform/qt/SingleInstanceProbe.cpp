// A stand-in for the main program's start-up, for the single-instance tests:
// runs Acquire with the text it is given and reports on stdout, one line each:
//   role primary|handedover|failed
//   own <hex>          the primary's own text
//   spawned <pid>      --spawn started a program
//   activate           activationRequested
//   text <hex>         textReceived (a long text: "text sha256:<hex> <length>",
//                      so that a reader that is busy cannot block the probe)
//   delivering / stopped
// A primary takes commands on stdin: "go" (ends --hold), "deliver", "stop",
// "quit"; end of input quits too.
//
// single_instance_probe [--name N] [--timeout MS] [--hold] [--queue]
//                       [--spawn PROGRAM] [--fd-limit N] [--hex HEX | TEXT]
//   --hold   after Acquire, block without an event loop until "go" (a window
//            being built)
//   --queue  deliver only after "deliver" (the window does not exist yet)
//   --fd-limit N  at most N open descriptors (as a small ulimit -n would)
#include "platform/qt/SingleInstance.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QProcess>
#include <QSocketNotifier>

#include <cstdio>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

void Print(const QByteArray& line) {
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QByteArray Summary(const QByteArray& text) {
    if (text.size() <= 256) return text.toHex();
    return "sha256:" + QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex() + ' ' +
           QByteArray::number(text.size());
}

// Lines from stdin, read with read(2) so that the blocking and the notified
// reads share one buffer.
class StdinLines {
public:
    // false at end of input
    bool ReadAvailable(QList<QByteArray>* lines) {
        char chunk[256];
        const ssize_t n = ::read(0, chunk, sizeof chunk);
        if (n <= 0) return false;
        m_buffer.append(chunk, n);
        qsizetype newline;
        while ((newline = m_buffer.indexOf('\n')) >= 0) {
            lines->append(m_buffer.left(newline).trimmed());
            m_buffer.remove(0, newline + 1);
        }
        return true;
    }

private:
    QByteArray m_buffer;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString name = QStringLiteral("Mosaikon");
    int timeoutMs = 5000;
    bool hold = false;
    bool queue = false;
    QString spawn;
    QByteArray text;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--name") && i + 1 < args.size())
            name = args[++i];
        else if (arg == QLatin1String("--timeout") && i + 1 < args.size())
            timeoutMs = args[++i].toInt();
        else if (arg == QLatin1String("--hold"))
            hold = true;
        else if (arg == QLatin1String("--queue"))
            queue = true;
        else if (arg == QLatin1String("--spawn") && i + 1 < args.size())
            spawn = args[++i];
        else if (arg == QLatin1String("--fd-limit") && i + 1 < args.size()) {
            rlimit limit{};
            ::getrlimit(RLIMIT_NOFILE, &limit);
            limit.rlim_cur = static_cast<rlim_t>(args[++i].toLongLong());
            ::setrlimit(RLIMIT_NOFILE, &limit);
        } else if (arg == QLatin1String("--hex") && i + 1 < args.size())
            text = QByteArray::fromHex(args[++i].toLatin1());
        else
            text = arg.toLocal8Bit();
    }

    platform::SingleInstance instance(name);
    QObject::connect(&instance, &platform::SingleInstance::activationRequested, [] { Print("activate"); });
    QObject::connect(&instance, &platform::SingleInstance::textReceived,
                     [](const QByteArray& received) { Print("text " + Summary(received)); });

    switch (instance.Acquire(text, timeoutMs)) {
    case platform::SingleInstance::Role::HandedOver: Print("role handedover"); return 0;
    case platform::SingleInstance::Role::Failed: Print("role failed"); return 3;
    case platform::SingleInstance::Role::Unavailable: Print("role unavailable"); return 4;
    case platform::SingleInstance::Role::Primary: break;
    }
    Print("role primary");
    Print("own " + text.toHex());
    if (!spawn.isEmpty()) {
        qint64 pid = 0;
        if (QProcess::startDetached(spawn, {QStringLiteral("30")}, QString(), &pid))
            Print("spawned " + QByteArray::number(pid));
    }

    StdinLines input;
    QList<QByteArray> lines;
    while (hold) {
        if (!input.ReadAvailable(&lines)) return 0;
        while (!lines.isEmpty()) {
            if (lines.takeFirst() == "go") hold = false;
        }
    }
    if (!queue) instance.StartDelivering();

    const auto handle = [&](const QByteArray& command) {
        if (command == "deliver") {
            Print("delivering");
            instance.StartDelivering();
        } else if (command == "stop") {
            instance.StopListening();
            Print("stopped");
        } else if (command == "quit") {
            app.quit();
        }
    };
    QSocketNotifier notifier(0, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        if (!input.ReadAvailable(&lines)) {
            notifier.setEnabled(false);
            app.quit();
        }
        while (!lines.isEmpty()) handle(lines.takeFirst());
    });
    // Commands that came with "go".
    QMetaObject::invokeMethod(
        &app,
        [&] {
            while (!lines.isEmpty()) handle(lines.takeFirst());
        },
        Qt::QueuedConnection);
    return app.exec();
}
