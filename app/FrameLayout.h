// Where the main window's commands sit: the menus, the toolbar's buttons, and
// how the symbol view draws the symbol. Both front ends build from these.
#pragma once

#include "app/Commands.h"
#include "app/ImageDownloadRules.h"
#include "app/MosaikonTexts.h"
#include "app/SymbolState.h"

#include <span>
#include <vector>

namespace mosaikon {

// A separator in the tables below.
inline constexpr int SEPARATOR = 0;

struct MenuLayout {
    const char* title;
    std::span<const int> commands;
};

inline constexpr int FILE_MENU_COMMANDS[] = {ID_FILE_SAVE_AS, ID_FILE_EXPORT_IMAGE, SEPARATOR, ID_FILE_PRINT,
                                             SEPARATOR,       ID_APP_EXIT};
// The list's commands close the edit menu: the context menu needs the mouse
// or the menu key, these act on the listed text from the keyboard too.
inline constexpr int EDIT_MENU_COMMANDS[] = {ID_EDIT_PASTE, ID_EDIT_INPUT,      ID_EDIT_COPY_SYMBOL,
                                             SEPARATOR,     ID_OPEN_IN_BROWSER, ID_DOWNLOAD_IMAGE};
inline constexpr int TOOLS_MENU_COMMANDS[] = {ID_WIZARD, ID_BATCH, SEPARATOR, ID_SETTING};
inline constexpr int HELP_MENU_COMMANDS[] = {ID_HELP, ID_APP_ABOUT};

inline constexpr MenuLayout MAIN_MENUS[] = {
    {MENU_FILE, FILE_MENU_COMMANDS},
    {MENU_EDIT, EDIT_MENU_COMMANDS},
    {MENU_TOOLS, TOOLS_MENU_COMMANDS},
    {MENU_HELP, HELP_MENU_COMMANDS},
};

// The toolbar's buttons, left to right; picture i of the strips belongs to the
// i-th button.
inline constexpr int TOOLBAR_BUTTONS[] = {ID_FILE_SAVE_AS, ID_EDIT_PASTE, SEPARATOR,
                                          ID_WIZARD,       SEPARATOR,     ID_HELP};
// The strips' pictures are this many pixels square.
inline constexpr int TOOLBAR_PICTURE_SIDE = 24;

// The texts of a command; nullptr for a number that has none.
const CommandText* CommandTextOf(int command);
// A menu item's text and prompt, of a command or of one of the list's.
const char* MenuItemText(int command);
const char* MenuItemPrompt(int command);

// A menu's commands with those a front end lacks left out, and no separator
// at either end or beside another.
template <typename Offers>
std::vector<int> OfferedCommands(std::span<const int> commands, Offers offers) {
    std::vector<int> shown;
    for (int command : commands) {
        if (command == SEPARATOR) {
            if (!shown.empty() && shown.back() != SEPARATOR) shown.push_back(SEPARATOR);
        } else if (offers(command)) {
            shown.push_back(command);
        }
    }
    if (!shown.empty() && shown.back() == SEPARATOR) shown.pop_back();
    return shown;
}

// The symbol view draws the largest square that fits while that square has at
// least VIEW_PIXELS_PER_MODULE pixels per module; in a smaller view it draws
// the symbol at that many pixels per module (one pixel per module is too few
// for some readers) and scrolls, so that what is on screen can always be read.
inline constexpr int VIEW_PIXELS_PER_MODULE = 2;

struct SymbolViewLayout {
    int side = 0; // of the square drawn; 0 without a symbol
    bool enlarged = false; // larger than the view, which scrolls
};
SymbolViewLayout LayoutSymbolView(const app::CSymbolState& state, int viewWidth, int viewHeight);

} // namespace mosaikon
