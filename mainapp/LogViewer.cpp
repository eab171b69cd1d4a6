/*
 * Reads the log once, while the dialog is being built, converts it from CP932 and shows it
 * read-only under its path; later changes to the file do not appear in an open window.
 */
#include "mainapp/LogViewer.h"
#include "app/MosaikonTexts.h"

#include "platform/DesktopServices.h"
#include "platform/Files.h"
#include "platform/TextCodec.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace mosaikon {

CLogViewer::CLogViewer(const std::string& path, platform::DesktopServices& desktop, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QString::fromUtf8(LOG_VIEWER_TITLE));
    auto* where = new QLabel(QFile::decodeName(QByteArray::fromStdString(path)), this);
    where->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_pText = new QPlainTextEdit(this);
    m_pText->setReadOnly(true);
    m_pText->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_pText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // the log holds a heading and one number per line: small, but read with a limit all the same
    const std::optional<std::string> bytes = platform::ReadWholeFile(path, 16u << 20);
    // Tests whether the read gave a result, not its length: a log that was read but is empty shows
    // as an empty box, not as the message.
    m_pText->setPlainText(bytes ? QString::fromStdString(platform::Cp932ToUtf8(*bytes))
                                : QString::fromUtf8(LOG_VIEWER_UNREADABLE));

    auto* buttons = new QDialogButtonBox(this);
    m_pOpen = buttons->addButton(QString::fromUtf8(LOG_VIEWER_OPEN), QDialogButtonBox::ActionRole);
    m_pClose = buttons->addButton(QString::fromUtf8(LOG_VIEWER_CLOSE), QDialogButtonBox::RejectRole);
    m_pClose->setDefault(true);
    // The path is captured by copy but desktop by reference, so desktop must outlive the dialog.
    // The button's ActionRole leaves the window open after the click.
    connect(m_pOpen, &QPushButton::clicked, this,
            [&desktop, path] { platform::OpenOrSayNoProgram(desktop, path, true); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(where);
    layout->addWidget(m_pText);
    layout->addWidget(buttons);
    resize(420, 320);
}

void CLogViewer::Show(const std::string& path, platform::DesktopServices& desktop, QWidget* parent) {
    CLogViewer viewer(path, desktop, parent);
    // Blocks until the window is closed, so the viewer can live on the stack and the caller's
    // desktop stays valid throughout.
    viewer.exec();
}

} // namespace mosaikon
