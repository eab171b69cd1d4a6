// The text list's context menu: open a listed web address in the browser, or
// download the image it names. The enable rules and the save dialog's choices
// are app/ImageDownloadRules.h's.
#pragma once

#include "app/ImageDownloadRules.h"

#include <string_view>

class QAction;
class QMenu;
class QWidget;

namespace mosaikon {

// The menu of the two commands, owned by owner (the main window). Each action
// carries its command number as data and its prompt as status tip.
QMenu* CreateListContextMenu(QWidget* owner);
QAction* ListMenuAction(const QMenu* menu, int command);
// Enables the two items for the text the menu is about to be shown for.
void UpdateListMenuUI(QMenu* menu, std::string_view text);

} // namespace mosaikon
