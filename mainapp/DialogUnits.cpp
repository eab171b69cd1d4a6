/*
 * Supplies the dialogs' font and turns dialog units into pixels, a quarter of the base width
 * across and an eighth of the base height down.
 */
#include "mainapp/DialogUnits.h"
#include "app/MosaikonTexts.h"

#include <QFontMetrics>
#include <QStringList>

#include <algorithm>

namespace mosaikon {

QFont DialogFont(const QFont& base) {
    QFont font = base;
    QStringList families;
    for (const char* family : DIALOG_FONT_FAMILIES) families << QString::fromUtf8(family);
    font.setFamilies(families);
    font.setPointSize(DIALOG_FONT_POINTS);
    return font;
}

CDialogUnits::CDialogUnits(const QFont& font) {
    const QFontMetrics fm(font);
    const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // Half of a 26th of the 52 letters' width, rounded: 312 pixels give 12, then 13 / 2 = 6.
    m_nBaseX = std::max(1, (fm.horizontalAdvance(alphabet) / 26 + 1) / 2);
    m_nBaseY = std::max(1, fm.height());
}

QRect CDialogUnits::Rect(int x, int y, int w, int h) const {
    return QRect(x * m_nBaseX / 4, y * m_nBaseY / 8, w * m_nBaseX / 4, h * m_nBaseY / 8);
}

} // namespace mosaikon
