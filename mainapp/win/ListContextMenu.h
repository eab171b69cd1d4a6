// The text list's context menu on Win32: "ブラウザで表示(&B)" opens a listed
// web address in the default browser, "Mosaikonでダウンロード(&Q)" downloads
// the image it names (ImageDownload.h). The items and their enable rules are
// app/ImageDownloadRules.h's and app/MosaikonTexts.h's, as in the Qt window.
#pragma once

#include <windows.h>
// The services' own names, not the file dialogs' macros.
#undef GetSaveFileName
#undef GetOpenFileName

#include "platform/DesktopServices.h"

#include <string>

namespace mosaikon::win {

// Shows the menu at screenPoint (its top-left corner, tracking the left
// button, owned by owner) for the row's text, and carries out the chosen
// command. While an item is highlighted owner gets WM_MENUSELECT with its
// command (ID_OPEN_IN_BROWSER, ID_DOWNLOAD_IMAGE): ListMenuPrompt gives the
// status bar's prompt for it.
void ShowListContextMenu(HWND owner, POINT screenPoint,
                         const std::string& rowText /*as stored, CP932 or UTF-8*/, bool keptAsUtf8,
                         platform::DesktopServices& desktop);

// Carries out one of the menu's commands for the row's text, as its item
// does (the edit menu's items call it too); a command the text does not
// enable does nothing.
void RunListCommand(HWND owner, UINT command, const std::string& rowText, bool keptAsUtf8,
                    platform::DesktopServices& desktop);

// The prompt of the menu's item with this command (UTF-8), nullptr for another command.
const char* ListMenuPrompt(UINT command);

} // namespace mosaikon::win
