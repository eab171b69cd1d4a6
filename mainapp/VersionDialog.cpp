#include "mainapp/VersionDialog.h"
#include "app/MosaikonTexts.h"

#include "platform/DesktopServices.h"
#include "mainapp/DialogUnits.h"
#include "platform/qt/ProgramIcon.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>

namespace mosaikon {

CVersionDialog::CVersionDialog(platform::DesktopServices& desktop, QWidget* parent)
    : QDialog(parent), m_desktop(desktop) {
    setWindowTitle(QString::fromUtf8(VERSION_TITLE));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    const QFont dialogFont = DialogFont(font());
    setFont(dialogFont);
    const CDialogUnits units(dialogFont);
    const QFontMetrics fm(dialogFont);
    setFixedSize(units.Rect(0, 0, 151, 83).size());

    auto* icon = new QLabel(this);
    icon->setPixmap(platform::ProgramIcon(QStringLiteral("Mosaikon")).pixmap(32, 32));
    icon->setGeometry(units.Rect(9, 14, 20, 20));

    auto* version = new QLabel(QStringLiteral("Mosaikon Version 1.11"), this);
    version->setGeometry(units.Rect(34, 15, 93, 8));

    auto* maker = new QLabel(QString::fromUtf8(MAKER_LINE), this);
    maker->setGeometry(units.Rect(34, 33, 94, 8));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(units.Rect(91, 61, 50, 14));
    ok->setDefault(true);
    ok->setAutoDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    m_pLink = new QLabel(QString::fromUtf8(MAKER_ADDRESS), this);
    m_pLink->setObjectName(QStringLiteral("link"));
    m_pLink->setProperty("controlId", IDC_LINK);
    // wider than its 61 units when the address needs it, so it is not cut off
    QRect linkRect = units.Rect(34, 49, 61, 8);
    linkRect.setWidth(std::max(linkRect.width(), fm.horizontalAdvance(m_pLink->text()) + 2));
    m_pLink->setGeometry(linkRect);
    QPalette palette = m_pLink->palette();
    palette.setColor(QPalette::WindowText, LinkColor());
    m_pLink->setPalette(palette);
    // the dialog decides what a click on the link means
    m_pLink->setAttribute(Qt::WA_TransparentForMouseEvents);
}

bool CVersionDialog::OnLink(const QPointF& localPos) const {
    return m_pLink->geometry().contains(localPos.toPoint());
}

void CVersionDialog::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) m_bLinkPressed = OnLink(event->position());
    QDialog::mousePressEvent(event);
}

void CVersionDialog::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        if (m_bLinkPressed && OnLink(event->position())) {
            m_desktop.ShellOpen(MAKER_ADDRESS);
            m_pLink->update();
        }
        m_bLinkPressed = false;
    }
    QDialog::mouseReleaseEvent(event);
}

} // namespace mosaikon
