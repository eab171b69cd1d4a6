// A splitter of one row and two columns that can hide one column: the other
// then fills the whole area and no bar is shown.
#pragma once

#include <QList>
#include <QSplitter>

namespace wizard {

class CPageSplitterWnd : public QSplitter {
    Q_OBJECT
public:
    explicit CPageSplitterWnd(QWidget* parent = nullptr);

    // Hides column c's view; its page and typed values stay.
    void HideColumn(int c);
    // Puts the hidden column back at its old index with its old width.
    void ShowColumn();
    int HiddenColumn() const { return m_nHiddenCol; }

private:
    int m_nHiddenCol = -1;
    QList<int> m_savedSizes;
};

} // namespace wizard
