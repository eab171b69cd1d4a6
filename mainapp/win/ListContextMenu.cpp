#include "mainapp/win/ListContextMenu.h"

#include "app/ImageDownloadRules.h"
#include "app/MosaikonTexts.h"
#include "mainapp/win/ImageDownload.h"
#include "platform/TextNotice.h"
#include "platform/win/WideText.h"

#include <array>

namespace mosaikon::win {
namespace {

struct MenuItem {
    UINT command;
    const char* text;
    const char* prompt;
    bool (*enabled)(std::string_view text);
};

const std::array<MenuItem, 2> MENU_ITEMS{{
    {ID_OPEN_IN_BROWSER, MENU_OPEN_IN_BROWSER, PROMPT_OPEN_IN_BROWSER, CanOpenInBrowser},
    {ID_DOWNLOAD_IMAGE, MENU_DOWNLOAD_IMAGE, PROMPT_DOWNLOAD_IMAGE, CanDownloadImage},
}};

} // namespace

const char* ListMenuPrompt(UINT command) {
    for (const MenuItem& item : MENU_ITEMS)
        if (item.command == command) return item.prompt;
    return nullptr;
}

void ShowListContextMenu(HWND owner, POINT screenPoint, const std::string& rowText, bool keptAsUtf8,
                         platform::DesktopServices& desktop) {
    const HMENU menu = ::CreatePopupMenu();
    if (!menu) return;
    for (const MenuItem& item : MENU_ITEMS)
        ::AppendMenuW(menu, MF_STRING | (item.enabled(rowText) ? MF_ENABLED : MF_GRAYED), item.command,
                      platform::win::Wide(item.text).c_str());
    const UINT chosen = static_cast<UINT>(
        ::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON | TPM_RETURNCMD, screenPoint.x,
                         screenPoint.y, 0, owner, nullptr));
    ::DestroyMenu(menu);
    if (chosen == ID_OPEN_IN_BROWSER && CanOpenInBrowser(rowText))
        desktop.ShellOpen(platform::TextToShow(rowText, keptAsUtf8));
    else if (chosen == ID_DOWNLOAD_IMAGE && CanDownloadImage(rowText))
        DownloadImage(owner, rowText, keptAsUtf8, desktop);
}

} // namespace mosaikon::win
