/*
 * Hides at most one column at a time: while one is hidden, a further HideColumn does nothing until
 * ShowColumn has restored the old sizes.
 */
#include "wizard/PageSplitterWnd.h"

namespace wizard {

CPageSplitterWnd::CPageSplitterWnd(QWidget* parent) : QSplitter(Qt::Horizontal, parent) {
    setChildrenCollapsible(true);
    setHandleWidth(0);
}

void CPageSplitterWnd::HideColumn(int c) {
    if (m_nHiddenCol >= 0 || c < 0 || c >= count()) return;
    QWidget* hidden = widget(c);
    // The view that had the focus hands it to the column that stays.
    const bool hadFocus = hidden->isAncestorOf(focusWidget()) || hidden == focusWidget();
    // Taken before hide(), because QSplitter reports 0 for a hidden widget.
    m_savedSizes = sizes();
    hidden->hide();
    m_nHiddenCol = c;
    if (hadFocus) {
        for (int i = 0; i < count(); ++i)
            if (i != c) widget(i)->setFocus();
    }
}

void CPageSplitterWnd::ShowColumn() {
    if (m_nHiddenCol < 0) return;
    widget(m_nHiddenCol)->show();
    setSizes(m_savedSizes);
    m_nHiddenCol = -1;
}

} // namespace wizard
