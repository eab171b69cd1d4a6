#include "mainapp/ListContextMenu.h"
#include "app/MosaikonTexts.h"

#include <QAction>
#include <QMenu>
#include <QVariant>

namespace mosaikon {

QMenu* CreateListContextMenu(QWidget* owner) {
    auto* menu = new QMenu(owner);
    for (const ListCommandItem& item : LIST_COMMANDS) {
        // The actions belong to the owner: a popup sends the highlighted
        // item's prompt to the action's parent, and the owner's status bar
        // is where it should appear.
        auto* action = new QAction(QString::fromUtf8(item.text), owner);
        action->setData(item.command);
        action->setStatusTip(QString::fromUtf8(item.prompt));
        menu->addAction(action);
    }
    return menu;
}

QAction* ListMenuAction(const QMenu* menu, int command) {
    for (QAction* action : menu->actions())
        if (action->data().toInt() == command) return action;
    return nullptr;
}

void UpdateListMenuUI(QMenu* menu, std::string_view text) {
    for (const ListCommandItem& item : LIST_COMMANDS)
        if (QAction* action = ListMenuAction(menu, item.command)) action->setEnabled(item.enabled(text));
}

} // namespace mosaikon
