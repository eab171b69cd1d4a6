#include "help/FlatToolBar.h"
#include "help/HelpTexts.h"

#include <QAction>
#include <QIcon>
#include <QPixmap>
#include <QToolButton>

namespace help {

CFlatToolBar::CFlatToolBar(QWidget* parent) : QToolBar(parent) {
    setAccessibleName(QString::fromUtf8(help::TOOLBAR_NAME)); // for screen readers
    setFloatable(false);
    setMovable(false);
    // The buttons show their labels under the pictures; a button without a
    // label shows its picture only.
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // No menu to hide the toolbar: it is always there.
    setContextMenuPolicy(Qt::PreventContextMenu);
}

bool CFlatToolBar::LoadToolBar(const QString& normalStrip, const QString& hotStrip,
                               std::initializer_list<int> commands, QSize button) {
    const QPixmap normal(normalStrip);
    const QPixmap hot(hotStrip);
    const int count = static_cast<int>(commands.size());
    if (normal.isNull() || hot.isNull() || normal.width() < count * button.width() ||
        hot.width() < count * button.width())
        return false;
    setIconSize(button);
    int index = 0;
    for (int command : commands) {
        const QRect cell(QPoint(index * button.width(), 0), button);
        QIcon icon;
        icon.addPixmap(normal.copy(cell), QIcon::Normal);
        // A flat button shows the Active picture while the mouse is over it.
        icon.addPixmap(hot.copy(cell), QIcon::Active);
        QAction* action = addAction(icon, QString());
        action->setData(command);
        m_commands.insert(command, action);
        m_order.append(action);
        ++index;
    }
    EqualizeButtons();
    return true;
}

void CFlatToolBar::SetButtonText(int index, const QString& text) {
    if (index < 0 || index >= m_order.size()) return;
    m_order[index]->setText(text);
    m_order[index]->setIconText(text);
    EqualizeButtons();
}

QToolButton* CFlatToolBar::Button(int index) const {
    if (index < 0 || index >= m_order.size()) return nullptr;
    return qobject_cast<QToolButton*>(widgetForAction(m_order[index]));
}

void CFlatToolBar::EqualizeButtons() {
    QSize largest;
    for (int i = 0; i < ButtonCount(); ++i) {
        if (QToolButton* b = Button(i)) {
            b->setMinimumSize(0, 0);
            largest = largest.expandedTo(b->sizeHint());
        }
    }
    for (int i = 0; i < ButtonCount(); ++i)
        if (QToolButton* b = Button(i)) b->setMinimumSize(largest);
}

} // namespace help
