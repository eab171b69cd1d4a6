// The settings file Mosaikon.ini: a Windows INI file read and written with the
// semantics of GetProfileInt / WriteProfileInt.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The integer at the start of text as atoi reads it: white space, an optional
// sign, then the digits up to the first other character ("12px" reads 12).
// nullopt when no digit comes first; a value beyond int saturates at INT_MIN
// or INT_MAX and sets *outOfRange.
std::optional<int> ReadLeadingInteger(std::string_view text, bool* outOfRange = nullptr);

inline constexpr std::string_view SETTINGS_FILE_NAME = "Mosaikon.ini";

// Directory of the running executable, with no trailing separator.
std::string ExecutableDirectory();

// The file the build leaves beside the programs it makes: programs started
// from a build tree keep their files beside themselves.
inline constexpr const char* BUILD_TREE_MARKER = MOSAIKON_BUILD_TREE_MARKER;

// Where the programs keep Mosaikon.ini and every other file they write for
// themselves (the browser-menu pages, the registry file): beside the
// executable when that folder already holds a Mosaikon.ini (a portable copy)
// or is a build tree; otherwise the per-user folder below, also for root, so
// that an installed program never writes into a system folder.
std::string ProgramFilesDirectory();
// The same rule for a program in executableDirectory.
std::string ProgramFilesDirectoryFor(const std::string& executableDirectory);
// Whether a program in executableDirectory keeps its files beside itself.
bool KeepsFilesBesideItself(const std::string& executableDirectory);

// Where Mosaikon.ini lives: $MOSAIKON_INI when set (a relative one taken
// against the current directory), else in ProgramFilesDirectory().
std::string SettingsFilePath();
// Makes a relative $MOSAIKON_INI absolute against the current directory, so
// that it names the same file after the program changes its directory, and in
// the programs it starts.
void AnchorSettingsPath();
// The per-user settings folder ($XDG_CONFIG_HOME/mosaikon, default
// ~/.config/mosaikon), without creating it.
std::string UserSettingsDirectory();
#ifndef _WIN32
// The user's home folder ($HOME, else the password database's), "" when none.
std::string HomeDirectory();
// The user's configuration folder: $XDG_CONFIG_HOME when absolute, else ~/.config.
std::string UserConfigDirectory();
#endif

// Path and environment pieces the rules above rest on, one set per platform.
bool IsAbsolutePath(const std::string& path);
std::string AbsoluteFromCurrentDirectory(const std::string& path);
void SetProcessEnvironment(const char* name, const std::string& value);
// A variable of the process's environment as a native text (UTF-8 on Windows
// too); empty when it is not set.
std::string EnvironmentValue(const char* name);

// Window geometry taken from settings values: the values are integers of any
// size, window systems keep coordinates in 16 bits. Arithmetic on them is done
// in a wider type and the result brought into what a screen can show, so that
// ordinary values pass unchanged and extreme ones cannot overflow.
constexpr int MAX_SCREEN_COORDINATE = 32767;
int ClampToScreen(long long coordinate); // a position: -32767 to 32767
int ClampToScreenExtent(long long extent); // a width or height: 0 to 32767

// Far more than the seven keys need; a bigger file is not ours.
inline constexpr std::size_t MAX_SETTINGS_FILE = 1u << 20;
inline constexpr char SETTINGS_TOO_LARGE_TEXT[] =
    "\n設定ファイルが 1 MiB を超えているため、設定を保存しませんでした。";
inline constexpr char SETTINGS_UNREADABLE_TEXT[] =
    "\n設定ファイルを読み取れない形式のため、設定を保存しませんでした。";

class ProfileSettings {
public:
    explicit ProfileSettings(std::string path) : m_strPath(std::move(path)) {}
    // Reads the file anew at every call, so values written by another program
    // (or by hand) are seen. Sections and keys compare case-insensitively; a
    // missing file, section or key, or a value that is not an integer, gives
    // the default.
    int GetProfileInt(const std::string& section, const std::string& key, int defaultValue) const;
    // Writes value in decimal, keeping every other line of the file as it was,
    // and replaces the file atomically. Returns false when it could not.
    bool WriteProfileInt(const std::string& section, const std::string& key, int value);
    // The same for a text value (one line, no surrounding spaces), and its reading:
    // the value as it stands, or nothing when the file, section or key is missing.
    bool WriteProfileString(const std::string& section, const std::string& key, const std::string& value);
    std::optional<std::string> GetProfileString(const std::string& section, const std::string& key) const;
    const std::string& Path() const { return m_strPath; }

    // A file over MAX_SETTINGS_FILE bytes, or one in a form we cannot read,
    // is never written to. The first time that happened to this object, the
    // message that says so (path + SETTINGS_TOO_LARGE_TEXT or
    // SETTINGS_UNREADABLE_TEXT, UTF-8); empty before and after.
    std::string TakeRefusalNotice();

private:
    std::string m_strPath;
    std::string m_strRefusal;
    bool m_bRefusalSaid = false;
};

} // namespace platform
