// What the dialogs share with their templates: the font and the dialog units
// the controls are placed in.
#pragma once

#include <QFont>
#include <QRect>

namespace mosaikon {

// base in the dialogs' font (DIALOG_FONT_FAMILIES), at 9 points or at the
// size of base when the desktop asks for larger text.
QFont DialogFont(const QFont& base);

// Dialog units to pixels, from the average character width and the height of
// the font, as the dialog templates are laid out.
class CDialogUnits {
public:
    explicit CDialogUnits(const QFont& font);
    QRect Rect(int x, int y, int w, int h) const;

private:
    int m_nBaseX = 6;
    int m_nBaseY = 12;
};

} // namespace mosaikon
