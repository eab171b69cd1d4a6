/*
 * Sets up a tree widget without header row, framed as a styled panel.
 */
#include "help/LeftView.h"

namespace help {

CLeftView::CLeftView(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setFrameShape(QFrame::StyledPanel);
}

} // namespace help
