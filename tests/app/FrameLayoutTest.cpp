// The main window's tables that both front ends build from: every command of
// a menu has its texts, and a menu that lacks some commands keeps its
// separators between items only; the symbol view's square.
#include "app/FrameLayout.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <set>
#include <string>

namespace {

using namespace mosaikon;

TEST(FrameLayout, EveryMenuCommandHasItsTextsAndExitIsLast) {
    // One set spans all the menus, so a command listed in two different menus fails just like one
    // listed twice in the same menu.
    std::set<int> seen;
    for (const MenuLayout& menu : MAIN_MENUS) {
        for (int command : menu.commands) {
            if (command == SEPARATOR) continue;
            ASSERT_NE(MenuItemText(command), nullptr) << command;
            ASSERT_NE(MenuItemPrompt(command), nullptr) << command;
            EXPECT_TRUE(seen.insert(command).second) << "twice: " << command;
        }
    }
    EXPECT_EQ(std::string(MAIN_MENUS[0].title), "ファイル(&F)");
    EXPECT_EQ(MAIN_MENUS[0].commands.back(), ID_APP_EXIT);
    for (int button : TOOLBAR_BUTTONS)
        if (button != SEPARATOR) {
            // The entry is dereferenced before anything is checked, so a toolbar button missing
            // from the command texts stops the test program here instead of failing one
            // expectation.
            EXPECT_NE(CommandTextOf(button)->shortName, nullptr) << button;
        }
}

// The access key of a menu text: the letter after '&', lower-cased.
char AccessKey(const char* text) {
    const char* amp = std::strchr(text, '&');
    // A text without '&', or with '&' as its last character, gives 0. The cast to unsigned char is
    // needed because std::tolower is undefined for negative values, which UTF-8 bytes become where
    // char is signed. "ファイル(&F)" gives 'f'.
    return amp && amp[1] ? static_cast<char>(std::tolower(static_cast<unsigned char>(amp[1]))) : 0;
}

TEST(FrameLayout, TheEditMenuEndsWithTheListsCommandsEachWithItsOwnAccessKey) {
    const std::vector<int> edit(std::begin(EDIT_MENU_COMMANDS), std::end(EDIT_MENU_COMMANDS));
    // The indexes below subtract from an unsigned size, so a shorter list has to stop the test
    // here.
    ASSERT_GE(edit.size(), 3u);
    EXPECT_EQ(edit[edit.size() - 3], SEPARATOR);
    EXPECT_EQ(edit[edit.size() - 2], ID_OPEN_IN_BROWSER);
    EXPECT_EQ(edit.back(), ID_DOWNLOAD_IMAGE);
    EXPECT_STREQ(MenuItemText(ID_OPEN_IN_BROWSER), "ブラウザで表示(&B)");
    EXPECT_STREQ(MenuItemPrompt(ID_DOWNLOAD_IMAGE), "画像ファイルをMosaikonでダウンロード");
    for (const MenuLayout& menu : MAIN_MENUS) {
        // The set starts empty for each menu: two menus may share a letter, two items of one menu
        // may not.
        std::set<char> keys;
        for (int command : menu.commands) {
            if (command == SEPARATOR) continue;
            const char key = AccessKey(MenuItemText(command));
            ASSERT_NE(key, 0) << MenuItemText(command);
            EXPECT_TRUE(keys.insert(key).second) << menu.title << ": " << MenuItemText(command);
        }
    }
}

TEST(FrameLayout, LeftOutCommandsTakeNoSeparatorWithThem) {
    struct Case {
        std::vector<int> commands;
        std::set<int> lacking;
        std::vector<int> shown;
    };
    // Without 2, the first list would read 1, separator, separator, 3, and the two separators must
    // become one. In the third and fourth rows the separator would end or begin the menu, so it
    // goes altogether.
    const Case cases[] = {
        {{1, SEPARATOR, 2, SEPARATOR, 3}, {}, {1, SEPARATOR, 2, SEPARATOR, 3}},
        {{1, SEPARATOR, 2, SEPARATOR, 3}, {2}, {1, SEPARATOR, 3}},
        {{1, SEPARATOR, 2}, {2}, {1}},
        {{1, SEPARATOR, 2}, {1}, {2}},
        {{1, 2}, {1, 2}, {}},
    };
    for (const Case& c : cases) {
        const std::vector<int> shown =
            OfferedCommands(c.commands, [&](int command) { return !c.lacking.count(command); });
        EXPECT_EQ(shown, c.shown);
    }
    // the Windows file menu without printing
    const std::vector<int> file =
        OfferedCommands(FILE_MENU_COMMANDS, [](int command) { return command != ID_FILE_PRINT; });
    EXPECT_EQ(file, (std::vector<int>{ID_FILE_SAVE_AS, ID_FILE_EXPORT_IMAGE, SEPARATOR, ID_APP_EXIT}));
}

TEST(FrameLayout, SymbolViewFitsOrScrollsAtTwoPixelsPerModule) {
    app::CSymbolState state;
    // Without a symbol the side is 0, whatever room the view has.
    EXPECT_EQ(LayoutSymbolView(state, 300, 200).side, 0);
    state.ShowSymbol("HELLO"); // version 1: 21 + 8 = 29 pixels
    ASSERT_EQ(state.ImageSize(), 29);
    struct Case {
        int width, height, side;
        bool enlarged;
    };
    // The side is the smaller of width and height, down to two pixels per module: 2 * 29 = 58. A
    // view of 58x58 still fits, while 57x300 gets 58, one more than its width, and is marked
    // enlarged.
    const Case cases[] = {
        {300, 200, 200, false}, {100, 300, 100, false}, {58, 58, 58, false},
        {57, 300, 58, true},    {300, 40, 58, true},    {0, 0, 58, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const SymbolViewLayout layout = LayoutSymbolView(state, c.width, c.height);
        EXPECT_EQ(layout.side, c.side);
        EXPECT_EQ(layout.enlarged, c.enlarged);
    }
}

} // namespace
