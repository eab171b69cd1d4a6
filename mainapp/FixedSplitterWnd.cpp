/*
 * Keeps a splitter's bar where the layout puts it: CFixedSplitterWnd hands QSplitter handles that
 * take mouse events without acting on them.
 */
#include "mainapp/FixedSplitterWnd.h"

#include <QMouseEvent>

namespace mosaikon {

CFixedSplitterHandle::CFixedSplitterHandle(Qt::Orientation orientation, QSplitter* parent)
    : QSplitterHandle(orientation, parent) {
    unsetCursor(); // QSplitterHandle sets the resize cursor; this bar does not resize
}

// The base class is not called, as it would move the bar; accepting stops the event from going on
// to the parent.
void CFixedSplitterHandle::mousePressEvent(QMouseEvent* event) { event->accept(); }
void CFixedSplitterHandle::mouseMoveEvent(QMouseEvent* event) { event->accept(); }
void CFixedSplitterHandle::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

CFixedSplitterWnd::CFixedSplitterWnd(Qt::Orientation orientation, QWidget* parent)
    : QSplitter(orientation, parent) {
    setHandleWidth(3);
    setChildrenCollapsible(false);
}

QSplitterHandle* CFixedSplitterWnd::createHandle() { return new CFixedSplitterHandle(orientation(), this); }

} // namespace mosaikon
