// MosaikonHelp: the manual of the suite, in a window with back, forward and
// home buttons.
#include "HelpTexts.h"
#include "MainFrame.h"
#include "ResourcePages.h"

#include <QApplication>

int main(int argc, char** argv) {
    htmlhost::PrepareWebEngine();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(help::PROGRAM_NAME));

    CMainFrame frame;
    if (!frame.Create()) return 1;
    frame.show();
    frame.repaint();
    return app.exec();
}
