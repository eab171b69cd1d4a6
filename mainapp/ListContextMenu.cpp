#include "mainapp/ListContextMenu.h"
#include "app/MosaikonTexts.h"

#include <QAction>
#include <QMenu>
#include <QVariant>

#include <array>

namespace mosaikon {
namespace {

// ASCII only: CP932 lead and trail bytes are never changed.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view lowerB) {
    if (a.size() != lowerB.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != lowerB[i]) return false;
    return true;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view lowerPrefix) {
    return text.size() >= lowerPrefix.size() &&
           EqualsIgnoringCase(text.substr(0, lowerPrefix.size()), lowerPrefix);
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view lowerSuffix) {
    return text.size() >= lowerSuffix.size() &&
           EqualsIgnoringCase(text.substr(text.size() - lowerSuffix.size()), lowerSuffix);
}

struct ImageEnding {
    const char* ending;
    const char* defaultExtension;
    const char* description;
    const char* pattern;
};

const std::array<ImageEnding, 4> IMAGE_ENDINGS{{
    {".jpg", "jpg", "JPEG (*.jpg)", "*.jpg"},
    {".jpeg", "jpeg", "JPEG (*.jpeg)", "*.jpeg"},
    {".png", "png", "PNG (*.png)", "*.png"},
    {".gif", "gif", "GIF (*.gif)", "*.gif"},
}};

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

bool CanOpenInBrowser(std::string_view text) {
    return StartsWithIgnoringCase(text, "http://") || StartsWithIgnoringCase(text, "https://");
}

bool CanDownloadImage(std::string_view text) {
    return CanOpenInBrowser(text) && SaveChoiceFor(text).has_value();
}

std::optional<ImageSaveChoice> SaveChoiceFor(std::string_view address) {
    for (const ImageEnding& e : IMAGE_ENDINGS)
        if (EndsWithIgnoringCase(address, e.ending))
            return ImageSaveChoice{e.defaultExtension, {e.description, e.pattern}};
    return std::nullopt;
}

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
