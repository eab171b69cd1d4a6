/*
 * Stores string and number values under per-user keys, in the Windows registry or, on other
 * platforms, in a text file. With the file, a change is a full round trip: Load parses the text
 * into a list of keys, the wanted key is found by comparing paths name by name, the list is
 * altered, and Save writes all of it back. Reads use the same Load and then decode the value's raw
 * text. Nothing but the file's path is kept between calls. Text in the file is walked by CP932
 * character, not by byte, wherever a backslash, quote or bracket has a meaning.
 */
#include "platform/RegistryStore.h"

#include "platform/Settings.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#ifdef _WIN32
#include "platform/win/WideText.h"

#include <windows.h>
#else
#include "platform/Files.h"

#include <cerrno>
#include <cstdio>
#endif

namespace platform {
namespace {

constexpr std::string_view REGISTRY_FILE_NAME = "Mosaikon.reg";

// Bytes taken by the character at pos: a lead byte carries the trail byte
// after it with it.
std::size_t CharLength(std::string_view s, std::size_t pos) {
    // A lead byte at the end of the text, or one with no valid trail byte after it, counts as one
    // byte, so a walk by CharLength moves on at each step and never passes the end. The caller
    // must keep pos inside the text.
    return IsCp932LeadByte(static_cast<unsigned char>(s[pos])) && pos + 1 < s.size() &&
                   IsCp932TrailByte(static_cast<unsigned char>(s[pos + 1]))
               ? 2
               : 1;
}

// With no zero byte, find gives npos and substr keeps the whole text.
std::string UpToFirstZero(std::string_view text) { return std::string(text.substr(0, text.find('\0'))); }

} // namespace

std::string RegistryFilePath() {
    const std::string settings = SettingsFilePath();
    const auto slash = settings.find_last_of('/');
    // A settings path without a folder gives a bare file name, which is relative to the current
    // directory.
    if (slash == std::string::npos) return std::string(REGISTRY_FILE_NAME);
    return settings.substr(0, slash + 1) + std::string(REGISTRY_FILE_NAME);
}

namespace regedit4 {

std::string EscapeString(std::string_view cp932) {
    std::string escaped;
    escaped.reserve(cp932.size() + 8);
    for (std::size_t i = 0; i < cp932.size();) {
        const std::size_t length = CharLength(cp932, i);
        // Only a character of its own is escaped. The bytes 95 5C form one character and are
        // copied unchanged, while a lone 5C becomes 5C 5C.
        if (length == 1 && (cp932[i] == '\\' || cp932[i] == '"')) escaped += '\\';
        escaped.append(cp932, i, length);
        i += length;
    }
    return escaped;
}

namespace {

// Where the quoted string that opens data ends (just past its closing quote),
// or npos when it is not closed.
std::size_t QuotedEnd(std::string_view data) {
    if (data.empty() || data.front() != '"') return std::string_view::npos;
    for (std::size_t i = 1; i < data.size();) {
        if (data[i] == '"') return i + 1;
        // A backslash takes the whole character after it along, so an escaped quote does not end
        // the string. For the six bytes "a\"b" the result is 6, one past the last quote.
        if (data[i] == '\\' && i + 1 < data.size())
            i += 1 + CharLength(data, i + 1);
        else
            i += CharLength(data, i);
    }
    return std::string_view::npos;
}

} // namespace

std::optional<std::string> ParseQuotedString(std::string_view data) {
    // The closing quote must be the last byte, so text after it is refused. Empty and unclosed
    // input give npos, which never equals the size; what passes has both quotes, and the
    // subtraction of 2 below cannot wrap.
    if (QuotedEnd(data) != data.size()) return std::nullopt;
    const std::string_view inner = data.substr(1, data.size() - 2);
    std::string text;
    text.reserve(inner.size());
    for (std::size_t i = 0; i < inner.size();) {
        // Only an escaped backslash or quote loses its leading backslash. Before any other
        // character the backslash is kept, so \n stays two characters.
        if (inner[i] == '\\' && i + 1 < inner.size() && (inner[i + 1] == '\\' || inner[i + 1] == '"')) {
            text += inner[i + 1];
            i += 2;
            continue;
        }
        const std::size_t length = CharLength(inner, i);
        text.append(inner, i, length);
        i += length;
    }
    return text;
}

} // namespace regedit4

#ifdef _WIN32

namespace {

// The names and strings are CP932 whatever the system's ANSI code page: the
// wide calls, with code page 932 named, store them as the Japanese text they are.
std::wstring Wide(std::string_view cp932) {
    std::wstring wide;
    // The conversion call treats a length of zero as an error, so empty text is answered here.
    if (cp932.empty()) return wide;
    const int length = static_cast<int>(cp932.size());
    // The first call only measures and the second fills the buffer. As the length is passed
    // explicitly, no terminating zero is counted or written into the result.
    const int needed = ::MultiByteToWideChar(932, 0, cp932.data(), length, nullptr, 0);
    if (needed <= 0) return wide;
    wide.resize(static_cast<std::size_t>(needed));
    ::MultiByteToWideChar(932, 0, cp932.data(), length, wide.data(), needed);
    return wide;
}

// The reverse of Wide, with the same measure-then-fill steps. A failed measurement gives an empty
// string.
std::string Cp932(std::wstring_view wide) {
    std::string text;
    if (wide.empty()) return text;
    const int length = static_cast<int>(wide.size());
    const int needed = ::WideCharToMultiByte(932, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) return text;
    text.resize(static_cast<std::size_t>(needed));
    ::WideCharToMultiByte(932, 0, wide.data(), length, text.data(), needed, nullptr, nullptr);
    return text;
}

// Owns one open key below HKEY_CURRENT_USER for the length of a scope. Get returns null when the
// key could not be opened, so callers test it before use.
class OpenedKey {
public:
    OpenedKey(const std::string& subKey, REGSAM access) {
        if (::RegOpenKeyExW(HKEY_CURRENT_USER, Wide(subKey).c_str(), 0, access, &m_hKey) != ERROR_SUCCESS)
            m_hKey = nullptr;
    }
    ~OpenedKey() {
        if (m_hKey) ::RegCloseKey(m_hKey);
    }
    // A copy would close the same handle a second time.
    OpenedKey(const OpenedKey&) = delete;
    OpenedKey& operator=(const OpenedKey&) = delete;
    HKEY Get() const { return m_hKey; }

private:
    HKEY m_hKey = nullptr;
};

// The default value has no name.
struct ValueName {
    // Keeps the converted name alive for as long as the registry call reads it. A temporary
    // ValueName inside the call is enough, since it lives until the full expression ends.
    explicit ValueName(const std::string& name) : m_strWide(Wide(name)), m_bDefault(name.empty()) {}
    const wchar_t* Get() const { return m_bDefault ? nullptr : m_strWide.c_str(); }

private:
    std::wstring m_strWide;
    bool m_bDefault;
};

// REG_SZ with its terminating zero counted, as the system's own callers store it.
bool SetWideString(const std::string& subKey, const std::string& valueName, const std::wstring& text) {
    const OpenedKey key(subKey, KEY_SET_VALUE);
    if (!key.Get()) return false;
    // The size is in bytes: a text of 3 characters is stored as (3 + 1) * 2 = 8.
    return ::RegSetValueExW(key.Get(), ValueName(valueName).Get(), 0, REG_SZ,
                            reinterpret_cast<const BYTE*>(text.c_str()),
                            static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

// Asks for type and size first, then reads into a buffer of that size. The result may still hold
// the stored terminating zero, which the callers cut off with UpToFirstZero.
std::optional<std::wstring> GetWideString(const std::string& subKey, const std::string& valueName) {
    const OpenedKey key(subKey, KEY_QUERY_VALUE);
    const ValueName name(valueName);
    DWORD type = 0;
    DWORD size = 0;
    if (!key.Get() ||
        ::RegQueryValueExW(key.Get(), name.Get(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return std::nullopt;
    // One extra character gives room beyond the reported size. A stored "ab" with its zero takes 6
    // bytes, so the buffer has 4 characters and 8 bytes are offered.
    std::wstring data(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(data.size() * sizeof(wchar_t));
    if (::RegQueryValueExW(key.Get(), name.Get(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                           &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return std::nullopt;
    // The second call has set size to the bytes really read: 6 bytes leave 3 characters, the last
    // one the zero.
    data.resize(size / sizeof(wchar_t));
    return data;
}

} // namespace

bool RegistryStore::KeyExists(const std::string& subKey) const {
    return OpenedKey(subKey, KEY_READ).Get() != nullptr;
}

bool RegistryStore::CreateKey(const std::string& subKey) {
    // The class parameter is a pointer to non-const text, so a literal cannot be passed directly.
    wchar_t emptyClass[] = L"";
    HKEY hKey = nullptr;
    // The call succeeds for a new and for an existing key alike. The handle is closed at once
    // because later calls open the key by path.
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, Wide(subKey).c_str(), 0, emptyClass, REG_OPTION_NON_VOLATILE,
                          KEY_WRITE, nullptr, &hKey, nullptr) != ERROR_SUCCESS)
        return false;
    ::RegCloseKey(hKey);
    return true;
}

bool RegistryStore::DeleteKey(const std::string& subKey) {
    return ::RegDeleteKeyW(HKEY_CURRENT_USER, Wide(subKey).c_str()) == ERROR_SUCCESS;
}

bool RegistryStore::SetStringValue(const std::string& subKey, const std::string& valueName,
                                   std::string_view value) {
    // The cut comes before the conversion, so bytes behind the first zero never reach the code
    // page call.
    return SetWideString(subKey, valueName, Wide(UpToFirstZero(value)));
}

bool RegistryStore::SetUtf8StringValue(const std::string& subKey, const std::string& valueName,
                                       std::string_view value) {
    return SetWideString(subKey, valueName, win::Wide(UpToFirstZero(value)));
}

bool RegistryStore::SetDwordValue(const std::string& subKey, const std::string& valueName,
                                  std::uint32_t value) {
    const OpenedKey key(subKey, KEY_SET_VALUE);
    if (!key.Get()) return false;
    const DWORD data = value;
    return ::RegSetValueExW(key.Get(), ValueName(valueName).Get(), 0, REG_DWORD,
                            reinterpret_cast<const BYTE*>(&data), sizeof data) == ERROR_SUCCESS;
}

std::optional<std::string> RegistryStore::GetStringValue(const std::string& subKey,
                                                         const std::string& valueName) const {
    const std::optional<std::wstring> data = GetWideString(subKey, valueName);
    if (!data) return std::nullopt;
    return UpToFirstZero(Cp932(*data));
}

std::optional<std::string> RegistryStore::GetUtf8StringValue(const std::string& subKey,
                                                             const std::string& valueName) const {
    const std::optional<std::wstring> data = GetWideString(subKey, valueName);
    if (!data) return std::nullopt;
    return UpToFirstZero(win::Utf8(*data));
}

std::optional<std::uint32_t> RegistryStore::GetDwordValue(const std::string& subKey,
                                                          const std::string& valueName) const {
    const OpenedKey key(subKey, KEY_QUERY_VALUE);
    DWORD type = 0;
    DWORD data = 0;
    // On input this is the room offered. Longer data makes the query fail, and shorter data is
    // refused by the size check below.
    DWORD size = sizeof data;
    if (!key.Get() ||
        ::RegQueryValueExW(key.Get(), ValueName(valueName).Get(), nullptr, &type,
                           reinterpret_cast<BYTE*>(&data), &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof data)
        return std::nullopt;
    return data;
}

#else // the registry file

namespace {

constexpr std::string_view HEADER = "REGEDIT4";
constexpr std::string_view ROOT = "HKEY_CURRENT_USER";
constexpr std::string_view EOL = "\r\n";
constexpr std::string_view BLANKS = " \t";

// The data stays in its file spelling, so kinds of value that no getter here understands, such as
// hex:, are written back as they were read when another value changes.
struct Value {
    std::string name; // empty: the default value
    std::string data; // the text after '=' as the file holds it: "\"...\"", "dword:...", "hex:..."
};

// Parents need no entry of their own: a key A\B alone also makes A exist, which callers detect
// through Relation::Below.
struct Key {
    std::string path; // relative to the root, spelt as when it was created
    std::vector<Value> values;
};

using Hive = std::vector<Key>;

// Works on the ASCII range alone and does not depend on the C locale, as tolower would.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Case-insensitive for ASCII letters only: the second byte of a double-byte
// character is compared exactly, since it may fall in the letter range.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size();) {
        const std::size_t length = CharLength(a, i);
        // The bytes 83 41 and 83 61 are two different characters, although 41 and 61 are the same
        // letter in upper and lower case.
        if (length == 2) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
        } else if (LowerAscii(a[i]) != LowerAscii(b[i])) {
            return false;
        }
        i += length;
    }
    return true;
}

// The names of a key path; empty when the path is empty or has an empty name.
std::vector<std::string_view> SplitPath(std::string_view path) {
    // A leading, trailing or doubled backslash produces an empty name and so refuses the whole
    // path. An empty path yields one empty name and is refused the same way.
    std::vector<std::string_view> names;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < path.size();) {
        if (path[i] == '\\') {
            names.push_back(path.substr(begin, i - begin));
            begin = i + 1;
            ++i;
        } else {
            i += CharLength(path, i);
        }
    }
    names.push_back(path.substr(begin));
    for (const std::string_view name : names) {
        if (name.empty()) return {};
    }
    return names;
}

enum class Relation { Unrelated, Same, Below };

// Where key stands to path: the same key, a key below it, or neither.
Relation RelationTo(std::string_view key, const std::vector<std::string_view>& path) {
    // Whole names are compared, not text prefixes: SoftWare\A is below software, but SoftWareX is
    // unrelated to it. An empty path would make every valid key count as Below, so callers turn it
    // away beforehand.
    const std::vector<std::string_view> names = SplitPath(key);
    if (names.size() < path.size()) return Relation::Unrelated;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (!SameName(names[i], path[i])) return Relation::Unrelated;
    }
    return names.size() == path.size() ? Relation::Same : Relation::Below;
}

std::string_view TrimBlanks(std::string_view s) {
    const auto first = s.find_first_not_of(BLANKS);
    if (first == std::string_view::npos) return {};
    // Some non-blank character exists at this point, so the second search cannot fail.
    return s.substr(first, s.find_last_not_of(BLANKS) - first + 1);
}

// Accepts both LF and CR LF. A line break at the very end adds no empty last line, and non-empty
// content gives at least one line. The views point into content, which must outlive them.
std::vector<std::string_view> SplitLines(std::string_view content) {
    std::vector<std::string_view> lines;
    std::size_t begin = 0;
    while (begin < content.size()) {
        auto end = content.find('\n', begin);
        const std::size_t next = end == std::string_view::npos ? content.size() : end + 1;
        if (end == std::string_view::npos) end = content.size();
        std::string_view line = content.substr(begin, end - begin);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        begin = next;
    }
    return lines;
}

// The name of a section line "[...]" (closing bracket a character of its own,
// not the second byte of a double-byte one); nullopt for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
    if (line.size() < 2 || line.front() != '[') return std::nullopt;
    std::size_t last = 0;
    // Finds the start of the last character by walking from the front, as looking at the last byte
    // alone cannot tell a bracket from a trail byte. For [ab] last is 3, and the name is the 2
    // bytes from position 1.
    for (std::size_t i = 0; i < line.size(); i += CharLength(line, i)) last = i;
    if (line[last] != ']' || CharLength(line, last) != 1) return std::nullopt;
    return line.substr(1, last - 1);
}

// The pointer is good only until the hive gains or loses a key.
Key* FindKey(Hive& hive, const std::vector<std::string_view>& path) {
    for (Key& key : hive) {
        if (RelationTo(key.path, path) == Relation::Same) return &key;
    }
    return nullptr;
}

// Replaces the data in place, keeping the value's position and the first spelling of its name.
// Names therefore stay unique within a key, and of two equal names in the file the later data
// wins.
void SetValue(Key& key, const std::string& name, std::string data) {
    for (Value& value : key.values) {
        if (SameName(value.name, name)) {
            value.data = std::move(data);
            return;
        }
    }
    key.values.push_back({name, std::move(data)});
}

void RemoveValue(Key& key, const std::string& name) {
    std::erase_if(key.values, [&](const Value& value) { return SameName(value.name, name); });
}

// Where the name of a value line ("@" or a quoted name) ends; npos when the
// line has none.
std::size_t NameEnd(std::string_view line) {
    if (line.empty()) return std::string_view::npos;
    return line.front() == '@' ? 1 : regedit4::QuotedEnd(line);
}

// One value line "@=data" or "\"name\"=data" into key.
void ParseValueLine(std::string_view line, Key& key) {
    std::string name;
    const std::size_t nameEnd = NameEnd(line);
    if (nameEnd == std::string_view::npos) return;
    if (line.front() != '@') {
        const auto parsed = regedit4::ParseQuotedString(line.substr(0, nameEnd));
        // An empty quoted name is skipped, because an empty name here means the default value and
        // that is written as @.
        if (!parsed || parsed->empty()) return;
        name = *parsed;
    }
    const std::string_view rest = TrimBlanks(line.substr(nameEnd));
    if (rest.empty() || rest.front() != '=') return;
    const std::string_view data = TrimBlanks(rest.substr(1));
    // A lone minus sign is the format's way to delete a value, so it undoes an earlier line for
    // the same name.
    if (data == "-")
        RemoveValue(key, name);
    else if (!data.empty())
        SetValue(key, name, std::string(data));
}

// The keys of the registry file. nullopt when there is a file that cannot be
// read or is not a REGEDIT4 file: it is then neither used nor replaced.
std::optional<Hive> Load(const std::string& path) {
    std::optional<std::string> read = ReadWholeFile(path);
    // A file that does not exist is an empty store, so the first change can create it. errno must
    // be examined before any other call can alter it.
    if (!read) return (errno == ENOENT || errno == ENOTDIR) ? std::optional<Hive>(Hive()) : std::nullopt;
    // The lines and names below are views into this string, so it has to stay alive and unchanged
    // until the end of the function.
    const std::string content = std::move(*read);
    if (content.empty()) return Hive();
    const std::vector<std::string_view> lines = SplitLines(content);
    if (TrimBlanks(lines.front()) != HEADER) return std::nullopt;

    Hive hive;
    // An index is used instead of a pointer because adding a key may move the whole vector.
    constexpr std::size_t NO_KEY = static_cast<std::size_t>(-1);
    std::size_t current = NO_KEY; // index of the key that value lines belong to
    for (std::size_t n = 1; n < lines.size(); ++n) {
        const std::string_view line = TrimBlanks(lines[n]);
        if (line.empty() || line.front() == ';') continue;
        if (const auto section = SectionName(line)) {
            // Cleared before the name is checked, so value lines under a foreign, malformed or
            // deleted section are not added to the key before it.
            current = NO_KEY;
            std::string_view name = *section;
            const bool deletion = !name.empty() && name.front() == '-';
            if (deletion) name.remove_prefix(1);
            // ROOT has 17 characters, so a usable name has at least 19: the root, a backslash and
            // one more. Testing the length first also keeps the index in the last condition inside
            // the name.
            if (name.size() <= ROOT.size() + 1 || !SameName(name.substr(0, ROOT.size()), ROOT) ||
                name[ROOT.size()] != '\\')
                continue; // another hive: not ours
            const std::string_view keyPath = name.substr(ROOT.size() + 1);
            const std::vector<std::string_view> names = SplitPath(keyPath);
            if (names.empty()) continue;
            // A section such as [-HKEY_CURRENT_USER\A] drops A and everything below it read so
            // far. Sections further down can create them again.
            if (deletion) {
                std::erase_if(
                    hive, [&](const Key& key) { return RelationTo(key.path, names) != Relation::Unrelated; });
                continue;
            }
            // A key that appears in several sections is merged into its first entry.
            if (const Key* key = FindKey(hive, names)) {
                current = static_cast<std::size_t>(key - hive.data());
            } else {
                hive.push_back({std::string(keyPath), {}});
                current = hive.size() - 1;
            }
            continue;
        }
        const std::size_t nameEnd = NameEnd(line);
        if (current == NO_KEY || nameEnd == std::string_view::npos) continue;
        // Binary data may go on over several lines, each but the last ending in a backslash.
        std::string joined(line);
        // Quoted data is kept out of the joining below: an unclosed string ending in a backslash
        // would otherwise swallow the next line.
        const std::string_view afterName = TrimBlanks(line.substr(nameEnd));
        const bool quotedData =
            afterName.starts_with('=') && TrimBlanks(afterName.substr(1)).starts_with('"');
        while (!quotedData && joined.ends_with('\\') && n + 1 < lines.size()) {
            joined.pop_back();
            joined += TrimBlanks(lines[++n]);
        }
        ParseValueLine(joined, hive[current]);
    }
    return hive;
}

std::string Format(const Hive& hive) {
    std::string text(HEADER);
    text += EOL;
    text += EOL;
    for (const Key& key : hive) {
        text += '[';
        text += ROOT;
        text += '\\';
        // Key paths are written without escapes, as SectionName and SplitPath read them back; only
        // names and string data are escaped.
        text += key.path;
        text += ']';
        text += EOL;
        for (const Value& value : key.values) {
            text += value.name.empty() ? std::string("@") : '"' + regedit4::EscapeString(value.name) + '"';
            text += '=';
            // Already in file spelling, so escaping it here would double the backslashes.
            text += value.data;
            text += EOL;
        }
        text += EOL;
    }
    return text;
}

bool Save(const std::string& path, const Hive& hive) {
    // The per-user settings folder is made on first use; any other folder must exist.
    const std::string folder = ParentOf(path);
    if (!DirectoryExists(folder) && folder == UserSettingsDirectory()) CreateDirectories(folder);
    return WriteFileAtomically(path, Format(hive));
}

// Used for names, key paths and string data alike: the file is read line by line, and a break
// inside any of them would split the entry.
bool IsStorableName(std::string_view name) { return name.find_first_of("\r\n") == std::string_view::npos; }

// Sets one value, making a key that exists only through keys below it a key
// of its own.
bool StoreValue(const std::string& file, const std::string& subKey, const std::string& valueName,
                std::string data) {
    const std::string name = UpToFirstZero(valueName);
    const std::vector<std::string_view> path = SplitPath(subKey);
    if (path.empty() || !IsStorableName(name)) return false;
    std::optional<Hive> hive = Load(file);
    if (!hive) return false;
    Key* key = FindKey(*hive, path);
    if (!key) {
        const bool hasKeysBelow = std::any_of(hive->begin(), hive->end(), [&](const Key& k) {
            return RelationTo(k.path, path) == Relation::Below;
        });
        // A value is never a reason to create a key: without the key or one below it the call
        // fails and the file is left alone.
        if (!hasKeysBelow) return false;
        hive->push_back({subKey, {}});
        // Taken after push_back, which may have moved the earlier keys.
        key = &hive->back();
    }
    SetValue(*key, name, std::move(data));
    return Save(file, *hive);
}

// Returns the raw text after the equals sign, leaving the type check to the getter that decodes
// it.
std::optional<std::string> LoadValueData(const std::string& file, const std::string& subKey,
                                         const std::string& valueName) {
    const std::vector<std::string_view> path = SplitPath(subKey);
    if (path.empty()) return std::nullopt;
    std::optional<Hive> hive = Load(file);
    if (!hive) return std::nullopt;
    const Key* key = FindKey(*hive, path);
    if (!key) return std::nullopt;
    const std::string name = UpToFirstZero(valueName);
    for (const Value& value : key->values) {
        if (SameName(value.name, name)) return value.data;
    }
    return std::nullopt;
}

} // namespace

bool RegistryStore::KeyExists(const std::string& subKey) const {
    const std::vector<std::string_view> path = SplitPath(subKey);
    if (path.empty()) return false;
    const std::optional<Hive> hive = Load(m_strPath);
    return hive && std::any_of(hive->begin(), hive->end(), [&](const Key& key) {
               return RelationTo(key.path, path) != Relation::Unrelated;
           });
}

bool RegistryStore::CreateKey(const std::string& subKey) {
    const std::vector<std::string_view> path = SplitPath(subKey);
    // Trying the path as a section line catches one that ends in a lone lead byte: the closing
    // bracket would become its trail byte, and Load could not read the section back.
    if (path.empty() || subKey.find('\0') != std::string::npos || !IsStorableName(subKey) ||
        SectionName("[" + subKey + "]") == std::nullopt)
        return false;
    std::optional<Hive> hive = Load(m_strPath);
    if (!hive) return false;
    // A key implied by one below it counts as present, and nothing is written in that case.
    if (std::any_of(hive->begin(), hive->end(),
                    [&](const Key& key) { return RelationTo(key.path, path) != Relation::Unrelated; }))
        return true; // opened: it is there already
    hive->push_back({subKey, {}});
    return Save(m_strPath, *hive);
}

bool RegistryStore::DeleteKey(const std::string& subKey) {
    const std::vector<std::string_view> path = SplitPath(subKey);
    if (path.empty()) return false;
    std::optional<Hive> hive = Load(m_strPath);
    if (!hive) return false;
    std::optional<std::size_t> found;
    // The scan runs over all keys even after a match, since a key below may be stored later in the
    // file.
    for (std::size_t i = 0; i < hive->size(); ++i) {
        const Relation relation = RelationTo((*hive)[i].path, path);
        if (relation == Relation::Below) return false; // a key with subkeys is not deleted
        if (relation == Relation::Same) found = i;
    }
    if (!found) return false;
    hive->erase(hive->begin() + static_cast<std::ptrdiff_t>(*found));
    return Save(m_strPath, *hive);
}

bool RegistryStore::SetStringValue(const std::string& subKey, const std::string& valueName,
                                   std::string_view value) {
    const std::string text = UpToFirstZero(value);
    // Refused before the file is touched. Text that passes is quoted and escaped, so a"b is stored
    // as "a\"b".
    if (!IsStorableName(text)) return false;
    return StoreValue(m_strPath, subKey, valueName, '"' + regedit4::EscapeString(text) + '"');
}

bool RegistryStore::SetDwordValue(const std::string& subKey, const std::string& valueName,
                                  std::uint32_t value) {
    char data[32];
    // Eight digits with leading zeros, so 32 is stored as dword:00000020.
    std::snprintf(data, sizeof data, "dword:%08x", static_cast<unsigned>(value));
    return StoreValue(m_strPath, subKey, valueName, data);
}

std::optional<std::string> RegistryStore::GetStringValue(const std::string& subKey,
                                                         const std::string& valueName) const {
    const std::optional<std::string> data = LoadValueData(m_strPath, subKey, valueName);
    if (!data) return std::nullopt;
    // Data of another type does not start with a quote and gives nullopt, which serves as the type
    // check.
    return regedit4::ParseQuotedString(*data);
}

std::optional<std::uint32_t> RegistryStore::GetDwordValue(const std::string& subKey,
                                                          const std::string& valueName) const {
    const std::optional<std::string> data = LoadValueData(m_strPath, subKey, valueName);
    constexpr std::string_view PREFIX = "dword:";
    // One to eight digits are accepted, so the value below cannot overflow 32 bits.
    if (!data || data->size() <= PREFIX.size() || data->size() > PREFIX.size() + 8 ||
        !SameName(std::string_view(*data).substr(0, PREFIX.size()), PREFIX))
        return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : std::string_view(*data).substr(PREFIX.size())) {
        const char lower = LowerAscii(c);
        int digit;
        if (lower >= '0' && lower <= '9')
            digit = lower - '0';
        else if (lower >= 'a' && lower <= 'f')
            digit = lower - 'a' + 10;
        else
            return std::nullopt;
        // Each digit shifts the earlier ones up by four bits: for dword:20 the value goes from 2
        // to 2 * 16 + 0 = 32.
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return value;
}

// The registry file holds CP932: a text is converted as paths are.
bool RegistryStore::SetUtf8StringValue(const std::string& subKey, const std::string& valueName,
                                       std::string_view value) {
    // SetStringValue is virtual, so a derived class that overrides it receives the converted text
    // from here. The line-break check there is applied after the conversion.
    return SetStringValue(subKey, valueName, NativeToCp932(UpToFirstZero(value)));
}

std::optional<std::string> RegistryStore::GetUtf8StringValue(const std::string& subKey,
                                                             const std::string& valueName) const {
    const std::optional<std::string> value = GetStringValue(subKey, valueName);
    if (!value) return std::nullopt;
    return Cp932ToUtf8(*value);
}

#endif

} // namespace platform
