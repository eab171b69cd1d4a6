// Mosaikon: shows the QR Code symbol of a text and keeps the texts shown.
#include "MosaikonApp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mosaikon"));
    CMosaikonApp mosaikon;
    return mosaikon.Run(argc, argv);
}
