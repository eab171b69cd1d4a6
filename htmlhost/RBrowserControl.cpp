#include "htmlhost/RBrowserControl.h"

#include <QContextMenuEvent>

RBrowserControl::RBrowserControl(ROleControlSite* site, QWidget* parent)
    : QWebEngineView(parent), m_pSite(site) {
    setPage(site);
}

void RBrowserControl::contextMenuEvent(QContextMenuEvent* event) {
    const bool show = m_pSite->ShowContextMenu();
    if (show)
        QWebEngineView::contextMenuEvent(event);
    else
        event->accept();
    emit contextMenuAsked(show);
}
