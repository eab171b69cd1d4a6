#include "mainapp/ListContextMenu.h"
#include "app/MosaikonTexts.h"

#include <QAction>
#include <QMenu>
#include <QVariant>

#include <array>

namespace mosaikon {
namespace {

struct MenuItem {
    int command;
    const char* text;
    const char* prompt;
};

const std::array<MenuItem, 2> MENU_ITEMS{{
    {ID_OPEN_IN_BROWSER, MENU_OPEN_IN_BROWSER, PROMPT_OPEN_IN_BROWSER},
    {ID_DOWNLOAD_IMAGE, MENU_DOWNLOAD_IMAGE, PROMPT_DOWNLOAD_IMAGE},
}};

} // namespace

QMenu* CreateListContextMenu(QWidget* owner) {
    auto* menu = new QMenu(owner);
    for (const MenuItem& item : MENU_ITEMS) {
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
    if (QAction* open = ListMenuAction(menu, ID_OPEN_IN_BROWSER)) open->setEnabled(CanOpenInBrowser(text));
    if (QAction* download = ListMenuAction(menu, ID_DOWNLOAD_IMAGE))
        download->setEnabled(CanDownloadImage(text));
}

} // namespace mosaikon
