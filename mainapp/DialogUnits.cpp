#include "mainapp/DialogUnits.h"
#include "app/MosaikonTexts.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QStringList>

#include <algorithm>

namespace mosaikon {

QFont DialogFont(const QFont& base) {
    QFont font = base;
    QStringList families;
    for (const char* family : DIALOG_FONT_FAMILIES) families << QString::fromUtf8(family);
    font.setFamilies(families);
    // a size given in pixels has no point size of its own
    const double basePoints = base.pointSizeF() > 0 ? base.pointSizeF() : QFontInfo(base).pointSizeF();
    font.setPointSizeF(std::max(static_cast<double>(DIALOG_FONT_POINTS), basePoints));
    return font;
}

CDialogUnits::CDialogUnits(const QFont& font) {
    const QFontMetrics fm(font);
    const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    m_nBaseX = std::max(1, (fm.horizontalAdvance(alphabet) / 26 + 1) / 2);
    m_nBaseY = std::max(1, fm.height());
}

QRect CDialogUnits::Rect(int x, int y, int w, int h) const {
    return QRect(x * m_nBaseX / 4, y * m_nBaseY / 8, w * m_nBaseX / 4, h * m_nBaseY / 8);
}

} // namespace mosaikon
