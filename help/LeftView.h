// The left column of the help window: an empty tree view. The frame makes it
// and hides it at once, so the page view has the whole window.
#pragma once

#include <QTreeWidget>

namespace help {

class CLeftView : public QTreeWidget {
    Q_OBJECT
public:
    explicit CLeftView(QWidget* parent = nullptr);
};

} // namespace help
