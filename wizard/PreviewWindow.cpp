/*
 * Builds a dialog around one bitmap file: the constructor loads and enlarges the picture, or puts
 * a text in its place when the file can't be read, and Show runs it until it is closed.
 */
#include "wizard/PreviewWindow.h"
#include "wizard/WizardTexts.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace wizard {
namespace {

// Smaller pictures are enlarged by a whole factor to at least this side.
constexpr int SMALLEST_SHOWN_SIDE = 200;

} // namespace

CPreviewWindow::CPreviewWindow(const std::string& path, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromUtf8(PREVIEW_TITLE));
    m_pPicture = new QLabel(this);
    m_pPicture->setObjectName(QStringLiteral("previewPicture"));
    m_pPicture->setAlignment(Qt::AlignCenter);
    const QImage image(QFile::decodeName(QByteArray::fromStdString(path)), "BMP");
    m_bHasPicture = !image.isNull();
    if (m_bHasPicture) {
        const int side = std::max(image.width(), image.height());
        // Division rounded up: a side of 60 gives 259 / 60 = 4 and is shown at 240, while a side
        // of 300 gives 1 and keeps its size. A non-null image has a side of at least 1, so the
        // divisor is never 0.
        const int factor = std::max(1, (SMALLEST_SHOWN_SIDE + side - 1) / side);
        // whole pixels, no smoothing: the modules stay sharp
        m_pPicture->setPixmap(QPixmap::fromImage(
            image.scaled(image.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    } else {
        m_pPicture->setText(QString::fromUtf8(PREVIEW_UNREADABLE));
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QString::fromUtf8(PREVIEW_CLOSE));
    // The Close button has the reject role, so its click arrives as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pPicture, 1);
    layout->addWidget(buttons);
}

void CPreviewWindow::Show(const std::string& path, QWidget* parent) {
    // Lives on the stack: exec() blocks until the dialog closes, and then it is destroyed.
    CPreviewWindow window(path, parent);
    window.exec();
}

} // namespace wizard
