// The settings file Mosaikon.ini: a Windows INI file read and written with the
// semantics of GetProfileInt / WriteProfileInt.
#pragma once

#include <string>

namespace platform {

// Directory of the running executable, with no trailing separator.
std::string ExecutableDirectory();

// Where Mosaikon.ini lives: $MOSAIKON_INI when set; else beside the executable
// when that directory is writable or already holds the file; else
// $XDG_CONFIG_HOME/mosaikon/Mosaikon.ini (default ~/.config/mosaikon/).
std::string SettingsFilePath();
// The per-user settings folder used when the executable's directory is not
// writable ($XDG_CONFIG_HOME/mosaikon or ~/.config/mosaikon), without creating it.
std::string UserSettingsDirectory();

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
    const std::string& Path() const { return m_strPath; }

private:
    std::string m_strPath;
};

} // namespace platform
