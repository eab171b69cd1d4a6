/*
 * Builds the text list's popup menu from the LIST_COMMANDS table, lets the user choose an entry
 * and carries it out on the row's text. The menu yields just a command number; RunListCommand
 * tests the text again, so a caller that comes without the menu meets the same enable rules.
 */
#include "mainapp/win/ListContextMenu.h"

#include "app/ImageDownloadRules.h"
#include "app/MosaikonTexts.h"
#include "mainapp/win/ImageDownload.h"
#include "platform/TextNotice.h"
#include "platform/win/WideText.h"

namespace mosaikon::win {

const char* ListMenuPrompt(UINT command) {
    const ListCommandItem* item = ListCommandOf(static_cast<int>(command));
    return item ? item->prompt : nullptr;
}

void RunListCommand(HWND owner, UINT command, const std::string& rowText, bool keptAsUtf8,
                    platform::DesktopServices& desktop) {
    if (command == ID_OPEN_IN_BROWSER && CanOpenInBrowser(rowText))
        desktop.ShellOpen(platform::TextToShow(rowText, keptAsUtf8));
    else if (command == ID_DOWNLOAD_IMAGE && CanDownloadImage(rowText))
        DownloadImage(owner, rowText, keptAsUtf8, desktop);
}

void ShowListContextMenu(HWND owner, POINT screenPoint, const std::string& rowText, bool keptAsUtf8,
                         platform::DesktopServices& desktop) {
    const HMENU menu = ::CreatePopupMenu();
    if (!menu) return;
    for (const ListCommandItem& item : LIST_COMMANDS)
        ::AppendMenuW(menu, MF_STRING | (item.enabled(rowText) ? MF_ENABLED : MF_GRAYED),
                      static_cast<UINT_PTR>(item.command), platform::win::Wide(item.text).c_str());
    // TPM_RETURNCMD makes the call return the chosen command instead of posting WM_COMMAND to
    // owner. A dismissed menu gives 0, for which RunListCommand does nothing.
    const UINT chosen = static_cast<UINT>(
        ::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON | TPM_RETURNCMD, screenPoint.x,
                         screenPoint.y, 0, owner, nullptr));
    ::DestroyMenu(menu);
    RunListCommand(owner, chosen, rowText, keptAsUtf8, desktop);
}

} // namespace mosaikon::win
