// A splitter whose bar cannot be dragged: 3-pixel bar, no resize cursor,
// presses and moves over the bar are swallowed.
#pragma once

#include <QSplitter>
#include <QSplitterHandle>

namespace mosaikon {

class CFixedSplitterHandle : public QSplitterHandle {
    Q_OBJECT
public:
    CFixedSplitterHandle(Qt::Orientation orientation, QSplitter* parent);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class CFixedSplitterWnd : public QSplitter {
    Q_OBJECT
public:
    explicit CFixedSplitterWnd(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    QSplitterHandle* createHandle() override;
};

} // namespace mosaikon
