// Stands in for Mosaikon when the browser's host has to start it: becomes the
// running instance (MOSAIKON_INSTANCE), appends every text it is handed to the
// file $MOSAIKON_STAND_IN_LOG as one line of hex, and ends after the first
// text or after 30 seconds.
#include "platform/InstanceChannel.h"
#include "platform/qt/SingleInstance.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    platform::SingleInstance instance(QString::fromStdString(platform::instance::InstanceName()));
    if (instance.Acquire(QByteArray()) != platform::SingleInstance::Role::Primary) return 0;
    QObject::connect(&instance, &platform::SingleInstance::textReceived, [](const QByteArray& text) {
        QFile log(qEnvironmentVariable("MOSAIKON_STAND_IN_LOG"));
        if (log.open(QIODevice::Append)) log.write(text.toHex() + '\n');
        log.close();
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    });
    QTimer::singleShot(30000, qApp, &QCoreApplication::quit);
    instance.StartDelivering();
    return QCoreApplication::exec();
}
