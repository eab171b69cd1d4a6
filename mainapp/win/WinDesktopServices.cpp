/*
 * Carries out message boxes, file and folder dialogs, opening of documents and starting of
 * programs through the Windows shell and process functions. Texts come in and go out as UTF-8 and
 * are converted to wide strings at each call. Both file dialogs run through RunFileDialog, and
 * OpenInTextEditor goes through LaunchProgram, which quotes its arguments. The save dialog starts
 * in the folder last reported through FileWritten, so callers report a file after writing it.
 */
#include "mainapp/win/WinDesktopServices.h"

#include "platform/win/WideText.h"
#include "platform/win/WinPaths.h"

#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>

namespace mosaikon::win {

using platform::win::Utf8;
using platform::win::Wide;

namespace {

UINT IconFlag(platform::MessageIcon icon) {
    switch (icon) {
    case platform::MessageIcon::Information: return MB_ICONINFORMATION;
    case platform::MessageIcon::Warning: return MB_ICONWARNING;
    case platform::MessageIcon::Error: return MB_ICONERROR;
    case platform::MessageIcon::None: break;
    }
    return 0;
}

// "description\0pattern\0...\0\0", as the file dialogs take their filters.
std::wstring FilterList(const std::vector<platform::FileFilter>& filters) {
    std::wstring list;
    for (const platform::FileFilter& f : filters) {
        list += Wide(f.description);
        list.push_back(L'\0');
        list += Wide(f.pattern);
        list.push_back(L'\0');
    }
    // Each pattern has already ended with its own null; this further one marks the end of the
    // list.
    list.push_back(L'\0');
    return list;
}

// Room for a long path: the dialogs return names beyond MAX_PATH.
constexpr DWORD FILE_NAME_ROOM = 32768;

// Runs the save or the open dialog and returns the chosen path. Cancelling and a failure of the
// dialog both give nothing.
std::optional<std::string> RunFileDialog(HWND owner, const std::vector<platform::FileFilter>& filters,
                                         const std::string& defaultSuffix, const std::string& suggestedName,
                                         const std::string& folder, bool save) {
    std::wstring name(FILE_NAME_ROOM, L'\0');
    const std::wstring suggested = Wide(suggestedName);
    // copy adds no terminator, so at most 32767 characters are taken and the last of the buffer's
    // nulls remains.
    suggested.copy(name.data(), std::min<size_t>(suggested.size(), FILE_NAME_ROOM - 1));
    // The structure below holds only pointers, so the converted strings are kept in named
    // variables that live until the dialog returns.
    const std::wstring filterList = FilterList(filters);
    const std::wstring suffix = Wide(defaultSuffix);
    const std::wstring initialFolder = Wide(folder);
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filters.empty() ? nullptr : filterList.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = name.data();
    ofn.nMaxFile = FILE_NAME_ROOM;
    ofn.lpstrInitialDir = initialFolder.empty() ? nullptr : initialFolder.c_str();
    ofn.lpstrDefExt = suffix.empty() ? nullptr : suffix.c_str();
    // the current directory stays the program's (sibling programs, relative paths)
    ofn.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    // Saving asks before replacing an existing file; opening accepts only a file that exists.
    ofn.Flags |= save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST;
    const BOOL chosen = save ? ::GetSaveFileNameW(&ofn) : ::GetOpenFileNameW(&ofn);
    if (!chosen) return std::nullopt;
    // The buffer keeps its full 32768 characters, so it is cut at the terminator before
    // conversion.
    name.resize(std::wcslen(name.c_str()));
    return Utf8(name);
}

} // namespace

void WinDesktopServices::ShowMessage(const std::string& text, platform::MessageIcon icon) {
    ::MessageBoxW(m_hOwner, Wide(text).c_str(), Wide(m_strCaption).c_str(), MB_OK | IconFlag(icon));
}

bool WinDesktopServices::AskYesNo(const std::string& text, platform::MessageIcon icon) {
    return ::MessageBoxW(m_hOwner, Wide(text).c_str(), Wide(m_strCaption).c_str(),
                         MB_YESNO | IconFlag(icon)) == IDYES;
}

std::optional<std::string>
WinDesktopServices::GetSaveFileName(const std::vector<platform::FileFilter>& filters,
                                    const std::string& defaultSuffix, const std::string& suggestedName) {
    return RunFileDialog(m_hOwner, filters, defaultSuffix, suggestedName, m_strLastFolder, true);
}

void WinDesktopServices::FileWritten(const std::string& path) {
    // Changes only when a file is reported as written, so choosing a name in the save dialog does
    // not move the folder by itself.
    m_strLastFolder = platform::win::ParentOf(path);
}

std::optional<std::string>
WinDesktopServices::GetOpenFileName(const std::vector<platform::FileFilter>& filters,
                                    const std::string& defaultSuffix) {
    // Unlike saving, opening passes no folder and leaves the starting place to the system.
    return RunFileDialog(m_hOwner, filters, defaultSuffix, {}, {}, false);
}

std::optional<std::string> WinDesktopServices::BrowseForFolder(const std::string& title) {
    const std::wstring wideTitle = Wide(title);
    BROWSEINFOW info{};
    info.hwndOwner = m_hOwner;
    info.lpszTitle = wideTitle.c_str();
    // The new dialog style expects COM to be initialised on the calling thread.
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    // The returned item list belongs to the caller and is freed as soon as the path is read from
    // it, before the result is checked, so that both outcomes release it.
    PIDLIST_ABSOLUTE chosen = ::SHBrowseForFolderW(&info);
    if (!chosen) return std::nullopt;
    std::wstring path(FILE_NAME_ROOM, L'\0');
    const BOOL ok = ::SHGetPathFromIDListEx(chosen, path.data(), FILE_NAME_ROOM, GPFIDL_DEFAULT);
    ::CoTaskMemFree(chosen);
    if (!ok) return std::nullopt; // not a file-system folder
    path.resize(std::wcslen(path.c_str()));
    return Utf8(path);
}

bool WinDesktopServices::ShellOpen(const std::string& documentOrAddress) {
    const auto result = reinterpret_cast<INT_PTR>(
        ::ShellExecuteW(m_hOwner, L"open", Wide(documentOrAddress).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // ShellExecuteW returns a number in the form of a handle: values above 32 mean success, those
    // up to 32 are error codes.
    return result > 32;
}

bool WinDesktopServices::HasProgramFor(const std::string& path) {
    const std::wstring name = Wide(path);
    const wchar_t* extension = ::PathFindExtensionW(name.c_str());
    // For a name without an extension, PathFindExtensionW points at the terminating null, so there
    // is no type to look up.
    if (!extension || !*extension) return false;
    DWORD length = 0;
    // Without a buffer the call only reports the length needed, with S_FALSE as its success.
    // ASSOCF_INIT_IGNOREUNKNOWN keeps an unregistered type from being answered with the system's
    // entry for unknown files.
    const HRESULT found = ::AssocQueryStringW(ASSOCF_INIT_IGNOREUNKNOWN, ASSOCSTR_COMMAND, extension, L"open",
                                              nullptr, &length);
    return found == S_FALSE || (SUCCEEDED(found) && length > 0);
}

bool WinDesktopServices::OpenInTextEditor(const std::string& path) {
    return LaunchProgram("notepad.exe", {path});
}

// Quotes an argument so that the usual Windows command-line parsing gives it back unchanged. A
// plain word stays bare, "a b" gets quotes, and an empty argument becomes a pair of quotes, since
// it would vanish otherwise.
std::wstring QuotedArgument(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : argument) {
        // Backslashes are held back until the next character shows their meaning. One before a
        // quote becomes 1 * 2 + 1 = 3, then the quote; one before a letter stays single.
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // backslashes before a quote are doubled, and the quote escaped
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted.push_back(c);
    }
    quoted.append(backslashes * 2, L'\\'); // before the closing quote
    quoted.push_back(L'"');
    return quoted;
}

bool WinDesktopServices::LaunchProgram(const std::string& programPath,
                                       const std::vector<std::string>& arguments) {
    // The program is quoted as well, because an unquoted path with spaces could be split at the
    // first of them. The line is built in a variable since CreateProcessW may write into the
    // buffer it gets.
    std::wstring commandLine = QuotedArgument(Wide(programPath));
    for (const std::string& argument : arguments) commandLine += L" " + QuotedArgument(Wide(argument));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // no application name: the system searches the path and adds ".exe"
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &process))
        return false;
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    // The program has been started, not finished; closing both handles leaves it running and only
    // gives up this process's hold on it.
    return true;
}

} // namespace mosaikon::win
