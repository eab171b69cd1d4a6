// The text list's context menu: open a listed web address in the browser, or
// download the image it names. The enable rules and the save dialog's choices
// work on the list's CP932 text as it stands (ASCII compared without case).
#pragma once

#include "platform/DesktopServices.h"

#include <optional>
#include <string>
#include <string_view>

class QAction;
class QMenu;
class QWidget;

namespace mosaikon {

enum ListCommand : int {
    ID_OPEN_IN_BROWSER = 32777,
    ID_DOWNLOAD_IMAGE = 32793,
};

// "ブラウザで表示(&B)": the text begins with "http://".
bool CanOpenInBrowser(std::string_view text);
// "Mosaikonでダウンロード(&Q)": a web address that ends with ".jpg", ".jpeg",
// ".png" or ".gif".
bool CanDownloadImage(std::string_view text);

// What the save dialog offers for an image address, by its ending.
struct ImageSaveChoice {
    std::string defaultExtension; // "jpg"
    platform::FileFilter filter; // {"JPEG (*.jpg)", "*.jpg"}
};
// Empty when the address has none of the four image endings.
std::optional<ImageSaveChoice> SaveChoiceFor(std::string_view address);

// The menu of the two commands, owned by owner (the main window). Each action
// carries its command number as data and its prompt as status tip.
QMenu* CreateListContextMenu(QWidget* owner);
QAction* ListMenuAction(const QMenu* menu, int command);
// Enables the two items for the text the menu is about to be shown for.
void UpdateListMenuUI(QMenu* menu, std::string_view text);

} // namespace mosaikon
