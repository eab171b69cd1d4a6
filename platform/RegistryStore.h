// The per-user registry keys that the main program keeps (its browser
// context-menu entries), behind calls shaped like the registry's own.
//
// Key paths are relative to HKEY_CURRENT_USER, separated by backslashes, and
// like every name and string value here they are ANSI byte strings in code
// page 932. A backslash byte that is the second byte of a double-byte
// character (the 0x5C of "表" or "ソ") is part of that character, never a
// separator. Key and value names compare without regard to ASCII case.
//
// On Windows the calls go to the registry itself. Elsewhere the keys live in a
// registry file in the REGEDIT4 text format (CP932, CR LF), one section per
// key, so that a registry editor (Windows, or Wine's under a Japanese locale)
// can import it:
//
//   REGEDIT4
//
//   [HKEY_CURRENT_USER\SoftWare\Microsoft\Internet Explorer\MenuExt\<name>]
//   @="file:///opt/mosaikon/mosaikon1.htm"
//   "contexts"=dword:00000020
//
// The file is read anew at every call, so edits by hand or by another process
// are seen, and every change replaces it atomically.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Where the registry file lives: "Mosaikon.reg" in the folder of
// SettingsFilePath(), so beside $MOSAIKON_INI when that is set.
std::string RegistryFilePath();

class RegistryStore {
public:
    // filePath is the registry file (ignored on Windows).
    explicit RegistryStore(std::string filePath = RegistryFilePath()) : m_strPath(std::move(filePath)) {}
    // Virtual so that a test can stand in for the registry.
    virtual ~RegistryStore() = default;

    // RegOpenKeyEx: whether the key exists. A key exists too when only keys
    // below it were created, as creating a key creates its parents.
    virtual bool KeyExists(const std::string& subKey) const;
    // RegCreateKeyEx: creates the key (non-volatile, empty class) or opens an
    // existing one. False when it could not be created.
    virtual bool CreateKey(const std::string& subKey);
    // RegDeleteKey: removes a key that has no keys below it. False when the key
    // is absent, has subkeys, or the change could not be stored.
    virtual bool DeleteKey(const std::string& subKey);

    // RegSetValueEx with REG_SZ; an empty valueName is the key's default
    // value. The text ends at its first zero byte, and the stored length counts
    // that zero. False when the key is absent or the value cannot be stored
    // (the registry file cannot hold a line break inside a string).
    virtual bool SetStringValue(const std::string& subKey, const std::string& valueName,
                                std::string_view value);
    // The same for a UTF-8 text that CP932 may not hold (a path): the
    // registry stores it as the Unicode text it is; the registry file, which
    // is CP932, as NativeToCp932 converts it.
    virtual bool SetUtf8StringValue(const std::string& subKey, const std::string& valueName,
                                    std::string_view value);
    // RegSetValueEx with REG_DWORD.
    virtual bool SetDwordValue(const std::string& subKey, const std::string& valueName, std::uint32_t value);

    // RegQueryValueEx: the value, when the key has one of that name and type.
    virtual std::optional<std::string> GetStringValue(const std::string& subKey,
                                                      const std::string& valueName) const;
    virtual std::optional<std::string> GetUtf8StringValue(const std::string& subKey,
                                                          const std::string& valueName) const;
    virtual std::optional<std::uint32_t> GetDwordValue(const std::string& subKey,
                                                       const std::string& valueName) const;

    const std::string& Path() const { return m_strPath; }

private:
    std::string m_strPath;
};

// The parts of the REGEDIT4 format, exposed for the tests.
namespace regedit4 {
// A string's data between its quotes: backslash and double quote escaped with
// a backslash; the bytes of double-byte CP932 characters are left as they are.
std::string EscapeString(std::string_view cp932);
// The reverse; nullopt when the text is not a well-formed quoted string.
std::optional<std::string> ParseQuotedString(std::string_view data);
} // namespace regedit4

} // namespace platform
