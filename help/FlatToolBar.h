// A flat toolbar docked at the top of a frame: buttons of one picture strip,
// a second strip for the pictures shown while the mouse is over a button, and
// text labels on the buttons that have one. All buttons have the same size.
#pragma once

#include <QMap>
#include <QSize>
#include <QToolBar>

#include <initializer_list>

class QAction;
class QToolButton;

namespace help {

class CFlatToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit CFlatToolBar(QWidget* parent = nullptr);

    // One button per command, in order, each with the next picture of the
    // strips (pictures of button size side by side). False when a strip
    // cannot be read or holds too few pictures.
    bool LoadToolBar(const QString& normalStrip, const QString& hotStrip, std::initializer_list<int> commands,
                     QSize button = QSize(24, 24));
    // The label under the picture of the button at index; empty for none.
    void SetButtonText(int index, const QString& text);

    QAction* CommandAction(int command) const { return m_commands.value(command); }
    QToolButton* Button(int index) const;
    int ButtonCount() const { return static_cast<int>(m_order.size()); }

private:
    void EqualizeButtons();

    QMap<int, QAction*> m_commands;
    QList<QAction*> m_order;
};

} // namespace help
