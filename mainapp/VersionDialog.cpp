/*
 * Shows the program's version facts and a link to the folder of its settings file. The constructor
 * lays everything out by hand in dialog units and widens the window when the settings path is
 * long. The link label takes no mouse events itself: the dialog's press and release handlers share
 * m_bLinkPressed and test the position against the label's rectangle.
 */
#include "mainapp/VersionDialog.h"
#include "app/MosaikonTexts.h"

#include "mainapp/DialogUnits.h"
#include "platform/DesktopServices.h"
#include "platform/Files.h"
#include "platform/Settings.h"
#include "platform/qt/ProgramIcon.h"

#include <QFile>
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
    // The font comes first because the dialog units and the text width below are both measured
    // from it; a different font on the labels would make them fit badly.
    const QFont dialogFont = DialogFont(font());
    setFont(dialogFont);
    const CDialogUnits units(dialogFont);
    const QFontMetrics fm(dialogFont);
    m_strSettingsFile = platform::SettingsFilePath();

    auto* icon = new QLabel(this);
    icon->setPixmap(platform::ProgramIcon(QStringLiteral("Mosaikon")).pixmap(32, 32));
    icon->setGeometry(units.Rect(9, 14, 20, 20));

    auto* version = new QLabel(QString::fromUtf8(VERSION_LINE), this);
    version->setGeometry(units.Rect(34, 15, 93, 8));

    auto* maker = new QLabel(QString::fromUtf8(MAKER_LINE), this);
    maker->setGeometry(units.Rect(34, 33, 94, 8));

    // the facts a report of a problem needs: what Qt it runs on, which settings it reads
    auto* qt = new QLabel(QStringLiteral("Qt %1").arg(QString::fromLatin1(qVersion())), this);
    qt->setGeometry(units.Rect(34, 49, 93, 8));

    m_pLink = new QLabel(QString::fromUtf8(VERSION_SETTINGS_FILE) +
                             QFile::decodeName(QByteArray::fromStdString(m_strSettingsFile)),
                         this);
    m_pLink->setObjectName(QStringLiteral("link"));
    m_pLink->setProperty("controlId", IDC_LINK);
    m_pLink->setToolTip(QString::fromUtf8(VERSION_OPEN_FOLDER));
    // as wide as the path needs, so it is not cut off
    QRect linkRect = units.Rect(34, 61, 61, 8);
    // Never narrower than the 61 units of the layout; the 2 extra pixels are slack beside the
    // measured text.
    linkRect.setWidth(std::max(linkRect.width(), fm.horizontalAdvance(m_pLink->text()) + 2));
    m_pLink->setGeometry(linkRect);

    const QSize base = units.Rect(0, 0, 151, 99).size();
    // The window grows only if the link, plus a margin of 10 units, passes the basic 151 units.
    const int width = std::max(base.width(), linkRect.right() + units.Rect(0, 0, 10, 0).width());
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    QRect okRect = units.Rect(91, 77, 50, 14);
    // OK keeps 10 units to the right edge. At the basic width that is where it already stands, as
    // 91 + 50 = 141 = 151 - 10; in a wider window it moves along.
    okRect.moveRight(width - units.Rect(0, 0, 10, 0).width());
    ok->setGeometry(okRect);
    ok->setDefault(true);
    ok->setAutoDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    setFixedSize(width, base.height());
    QPalette palette = m_pLink->palette();
    palette.setColor(QPalette::WindowText, LinkColor());
    m_pLink->setPalette(palette);
    // the dialog decides what a click on the link means
    m_pLink->setAttribute(Qt::WA_TransparentForMouseEvents);
}

std::string CVersionDialog::SettingsFolder() const { return platform::ParentOf(m_strSettingsFile); }

// The position is in the dialog's coordinates, as is the label's geometry, so they compare
// directly.
bool CVersionDialog::OnLink(const QPointF& localPos) const {
    return m_pLink->geometry().contains(localPos.toPoint());
}

void CVersionDialog::mousePressEvent(QMouseEvent* event) {
    // A left press anywhere else clears the flag, so dragging onto the link from outside does not
    // open it.
    if (event->button() == Qt::LeftButton) m_bLinkPressed = OnLink(event->position());
    QDialog::mousePressEvent(event);
}

void CVersionDialog::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        if (m_bLinkPressed && OnLink(event->position())) {
            m_desktop.ShellOpen(SettingsFolder());
            m_pLink->update();
        }
        // Cleared on every left release, hit or not, so that a press counts for one release only.
        m_bLinkPressed = false;
    }
    QDialog::mouseReleaseEvent(event);
}

} // namespace mosaikon
