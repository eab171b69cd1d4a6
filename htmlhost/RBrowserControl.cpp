/*
 * Shows the site's page and adds two things around it: keyboard zoom along a fixed table of steps,
 * and a context menu that opens only if the site agrees. The site serves both as the page and as
 * the one asked about the menu, so it must stay valid while events can arrive.
 */
#include "htmlhost/RBrowserControl.h"

#include <QContextMenuEvent>
#include <QShortcut>

#include <algorithm>
#include <iterator>

RBrowserControl::RBrowserControl(ROleControlSite* site, QWidget* parent)
    : QWebEngineView(parent), m_pSite(site) {
    setPage(site);
    // "+" is Shift+; on a Japanese keyboard, so Ctrl+; zooms in as well
    const auto bind = [this](const QKeySequence& keys, void (RBrowserControl::*zoom)()) {
        // The children are included because keyboard focus sits in the engine's inner widget, not
        // in the view itself.
        auto* shortcut = new QShortcut(keys, this, this, zoom, Qt::WidgetWithChildrenShortcut);
        shortcut->setAutoRepeat(true);
    };
    bind(QKeySequence::ZoomIn, &RBrowserControl::ZoomIn);
    bind(QKeySequence(Qt::CTRL | Qt::Key_Equal), &RBrowserControl::ZoomIn);
    bind(QKeySequence(Qt::CTRL | Qt::Key_Semicolon), &RBrowserControl::ZoomIn);
    bind(QKeySequence::ZoomOut, &RBrowserControl::ZoomOut);
    bind(QKeySequence(Qt::CTRL | Qt::Key_0), &RBrowserControl::ResetZoom);
}

void RBrowserControl::ZoomIn() {
    const double now = zoomFactor();
    // The 0.001 margin makes a factor read back as 1.0999999 count as step 1.1, so the next step
    // is 1.25. At 5.0 nothing is found and the zoom stays.
    const auto* next = std::find_if(std::begin(ZOOM_STEPS), std::end(ZOOM_STEPS),
                                    [now](double step) { return step > now + 0.001; });
    if (next != std::end(ZOOM_STEPS)) setZoomFactor(*next);
}

void RBrowserControl::ZoomOut() {
    const double now = zoomFactor();
    // Searches from the large end, so the first match is the nearest smaller step: from 1.0 it is
    // 0.9.
    const auto below = std::find_if(std::rbegin(ZOOM_STEPS), std::rend(ZOOM_STEPS),
                                    [now](double step) { return step < now - 0.001; });
    if (below != std::rend(ZOOM_STEPS)) setZoomFactor(*below);
}

void RBrowserControl::ResetZoom() { setZoomFactor(1.0); }

void RBrowserControl::contextMenuEvent(QContextMenuEvent* event) {
    const bool show = m_pSite->ShowContextMenu();
    if (show)
        QWebEngineView::contextMenuEvent(event);
    else
        event->accept();
    emit contextMenuAsked(show);
}
