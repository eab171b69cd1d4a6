/*
 * Draws a frame inside the edge of the focused widget. CFocusFrameTracker follows the
 * application's focus and makes a new CFocusFrame as a child of each widget that qualifies. The
 * frame filters the events of its target and of the target's other children, to keep the target's
 * size and stay above those children.
 */
#include "mainapp/FocusFrame.h"

#include <QApplication>
#include <QChildEvent>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>

namespace mosaikon {

CFocusFrame::CFocusFrame(QWidget* target) : QFocusFrame(target) {
    // Clicks go through to the target, which the frame covers entirely.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(target->rect());
    target->installEventFilter(this);
    for (QObject* sibling : target->children()) WatchSibling(sibling);
    raise();
}

// Queued, because the filter sees an event before the target does: the raise comes after the
// target has handled it and perhaps restacked its children.
void CFocusFrame::RaiseLater() { QMetaObject::invokeMethod(this, &QWidget::raise, Qt::QueuedConnection); }

void CFocusFrame::WatchSibling(QObject* sibling) {
    // The frame leaves itself out, or its own raise would come back as a ZOrderChange and raise it
    // again.
    if (sibling != this && sibling->isWidgetType()) sibling->installEventFilter(this);
}

bool CFocusFrame::eventFilter(QObject* watched, QEvent* event) {
    // a scroll area lifts its scroll bars whenever it lays them out; the
    // frame goes back on top then
    if (watched != parent() && event->type() == QEvent::ZOrderChange) raise();
    if (watched == parent()) {
        if (event->type() == QEvent::ChildAdded) WatchSibling(static_cast<QChildEvent*>(event)->child());
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::LayoutRequest:
        case QEvent::ChildAdded:
        case QEvent::Show:
            setGeometry(parentWidget()->rect());
            RaiseLater();
            break;
        default: break;
        }
    }
    return QFocusFrame::eventFilter(watched, event);
}

void CFocusFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect r = rect();
    const QColor frame = palette().color(QPalette::Active, QPalette::Highlight);
    for (int i = 0; i < WIDTH; ++i) {
        painter.setPen(frame);
        // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and
        // height, hence the extra -1.
        painter.drawRect(r.adjusted(i, i, -i - 1, -i - 1));
    }
    // the inner line keeps the frame apart from a highlighted row beside it
    painter.setPen(palette().color(QPalette::Active, QPalette::Base));
    painter.drawRect(r.adjusted(WIDTH, WIDTH, -WIDTH - 1, -WIDTH - 1));
}

CFocusFrameTracker::CFocusFrameTracker(QObject* parent) : QObject(parent) {
    connect(qApp, &QApplication::focusChanged, this, &CFocusFrameTracker::OnFocusChanged);
    // Focus given before the connection sends no signal, so the present focus widget is framed
    // here.
    OnFocusChanged(nullptr, QApplication::focusWidget());
}

bool CFocusFrameTracker::Framed(const QWidget* widget) {
    // menus show their own current item; too small a control has no room
    return widget && !widget->isWindow() && !qobject_cast<const QMenu*>(widget) &&
           !qobject_cast<const QMenuBar*>(widget) && widget->width() > 4 * CFocusFrame::WIDTH &&
           widget->height() > 4 * CFocusFrame::WIDTH;
}

void CFocusFrameTracker::OnFocusChanged(QWidget*, QWidget* now) {
    // The old frame goes before the test, so focus moving to an unframed widget, or to none,
    // leaves no frame behind.
    delete m_pFrame.data();
    if (!Framed(now)) return;
    m_pFrame = new CFocusFrame(now);
    m_pFrame->show();
}

} // namespace mosaikon
