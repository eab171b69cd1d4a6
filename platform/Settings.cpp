// Reading rules for values (GetProfileInt):
// - the value is the text after the first '=' with surrounding blanks removed;
// - like Windows, a leading decimal integer is taken and what follows it is
//   ignored ("12abc" and "12 px" read 12); an optional sign is allowed;
// - a value without leading digits ("", "abc", "- 5") or one outside the range
//   of int reads as the default;
// - the first matching key wins when a key or a section appears twice.
// Lines before the first section and lines starting with ';' belong to no key.

#include "platform/Settings.h"

#include "platform/Files.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <vector>

#ifndef _WIN32 // where the file lives; the Windows answers are in win/SettingsPaths.cpp
#include <fcntl.h>
#include <pwd.h>
#include <sys/auxv.h>
#include <unistd.h>
#endif

namespace platform {
namespace {

constexpr std::string_view BLANKS = " \t\r\f\v";

std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(BLANKS);
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(BLANKS);
    return s.substr(first, last - first + 1);
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

// One line of the file as offsets into its content: [begin, textEnd) is the
// text, [textEnd, end) the line ending ("\n", "\r\n" or nothing at the end).
struct Line {
    std::size_t begin;
    std::size_t textEnd;
    std::size_t end;
};

std::vector<Line> SplitLines(std::string_view content) {
    std::vector<Line> lines;
    std::size_t begin = 0;
    while (begin < content.size()) {
        const auto newline = content.find('\n', begin);
        if (newline == std::string_view::npos) {
            lines.push_back({begin, content.size(), content.size()});
            break;
        }
        std::size_t textEnd = newline;
        if (textEnd > begin && content[textEnd - 1] == '\r') --textEnd;
        lines.push_back({begin, textEnd, newline + 1});
        begin = newline + 1;
    }
    return lines;
}

enum class LineKind { Blank, Comment, Section, Entry, Other };

struct ParsedLine {
    LineKind kind = LineKind::Other;
    std::string_view name; // section name or key
    std::size_t valueBegin = 0; // entry value, as offsets into the content
    std::size_t valueEnd = 0;
};

// Where a section name ends: the first ']' that is a character. In a CP932
// file the second byte of a double-byte character may be 0x5D ("ゾ" is 83 5D);
// in UTF-8 no byte of a longer character is.
std::size_t SectionClose(std::string_view text, bool cp932) {
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i] == ']') return i;
        if (cp932 && IsCp932LeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) ++i;
    }
    return std::string_view::npos;
}

ParsedLine ParseLine(std::string_view content, const Line& line, bool cp932) {
    std::size_t begin = line.begin;
    if (begin == 0 && content.substr(0, UTF8_BOM.size()) == UTF8_BOM)
        begin = std::min(UTF8_BOM.size(), line.textEnd);
    const std::string_view raw = content.substr(begin, line.textEnd - begin);
    const std::string_view text = Trim(raw);

    ParsedLine parsed;
    if (text.empty()) {
        parsed.kind = LineKind::Blank;
    } else if (text.front() == ';') {
        parsed.kind = LineKind::Comment;
    } else if (text.front() == '[') {
        parsed.kind = LineKind::Section;
        const auto close = SectionClose(text, cp932);
        parsed.name =
            Trim(text.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    } else if (const auto equals = raw.find('='); equals != std::string_view::npos) {
        parsed.name = Trim(raw.substr(0, equals));
        if (!parsed.name.empty()) {
            parsed.kind = LineKind::Entry;
            // The value's span excludes the blanks around it, so that a new
            // value replaces only the digits; an empty value sits right after '='.
            const std::string_view afterEquals = raw.substr(equals + 1);
            const std::string_view value = Trim(afterEquals);
            parsed.valueBegin = begin + equals + 1;
            if (!value.empty())
                parsed.valueBegin += static_cast<std::size_t>(value.data() - afterEquals.data());
            parsed.valueEnd = parsed.valueBegin + value.size();
        }
    }
    return parsed;
}

struct Lookup {
    bool sectionFound = false;
    std::size_t sectionInsertAt = 0; // after the section's last meaningful line
    bool sectionInsertNeedsNewline = false;
    bool keyFound = false;
    std::size_t valueBegin = 0;
    std::size_t valueEnd = 0;
};

// content is CP932 unless it is UTF-8 (a byte-order mark, or read from UTF-16).
Lookup Find(std::string_view content, std::string_view section, std::string_view key, bool utf8) {
    Lookup lookup;
    bool inSection = false;
    bool inFirstSection = false;
    const bool cp932 = !utf8 && content.substr(0, UTF8_BOM.size()) != UTF8_BOM;
    for (const Line& line : SplitLines(content)) {
        const ParsedLine parsed = ParseLine(content, line, cp932);
        if (parsed.kind == LineKind::Section) {
            inSection = EqualsIgnoringCase(parsed.name, section);
            inFirstSection = inSection && !lookup.sectionFound;
            if (inFirstSection) lookup.sectionFound = true;
        } else if (inSection && parsed.kind == LineKind::Entry && EqualsIgnoringCase(parsed.name, key)) {
            lookup.keyFound = true;
            lookup.valueBegin = parsed.valueBegin;
            lookup.valueEnd = parsed.valueEnd;
            return lookup;
        }
        if (inFirstSection && parsed.kind != LineKind::Blank && parsed.kind != LineKind::Comment) {
            lookup.sectionInsertAt = line.end;
            lookup.sectionInsertNeedsNewline = line.textEnd == line.end;
        }
    }
    return lookup;
}

std::string_view LineEndingOf(std::string_view content) {
    const auto newline = content.find('\n');
    if (newline != std::string_view::npos && (newline == 0 || content[newline - 1] != '\r')) return "\n";
    return "\r\n"; // also for a new file, as Windows writes it
}

bool IsWithin(const std::string& path, const std::string& folder) {
    if (folder.empty() || path.size() < folder.size() || path.compare(0, folder.size(), folder) != 0)
        return false;
    return path.size() == folder.size() || path[folder.size()] == PATH_SEPARATOR;
}

#ifndef _WIN32
std::string Absolute(const std::string& path) {
    std::error_code error;
    auto resolved = std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
    return error ? path : resolved.string();
}
#endif

} // namespace

#ifndef _WIN32
std::string ExecutableDirectory() {
    if (const std::string exe = ExecutablePath(); !exe.empty()) return ParentOf(exe);
    // Without /proc: the name the program was started by, made absolute.
    if (const auto* started = reinterpret_cast<const char*>(::getauxval(AT_EXECFN)); started && *started)
        return ParentOf(Absolute(started));
    std::error_code error;
    const auto current = std::filesystem::current_path(error);
    return error ? std::string(".") : current.string();
}

std::string HomeDirectory() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir && *entry->pw_dir)
        return entry->pw_dir;
    return {};
}

std::string UserConfigDirectory() {
    // XDG asks to ignore a relative $XDG_CONFIG_HOME.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == PATH_SEPARATOR)
        return config;
    const std::string home = HomeDirectory();
    if (home.empty()) return {};
    return home + PATH_SEPARATOR + ".config";
}

std::string UserSettingsDirectory() {
    const std::string config = UserConfigDirectory();
    if (config.empty()) return {};
    return config + PATH_SEPARATOR + "mosaikon";
}

bool IsAbsolutePath(const std::string& path) { return !path.empty() && path.front() == PATH_SEPARATOR; }

std::string AbsoluteFromCurrentDirectory(const std::string& path) {
    std::error_code error;
    const auto current = std::filesystem::current_path(error);
    return error ? path : (current / path).lexically_normal().string();
}

void SetProcessEnvironment(const char* name, const std::string& value) { ::setenv(name, value.c_str(), 1); }

std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}
#endif

bool KeepsFilesBesideItself(const std::string& executableDirectory) {
    const std::string folder = executableDirectory == "/" ? std::string() : executableDirectory;
    return FileExists(folder + PATH_SEPARATOR + std::string(SETTINGS_FILE_NAME)) ||
           FileExists(folder + PATH_SEPARATOR + BUILD_TREE_MARKER);
}

std::string ProgramFilesDirectoryFor(const std::string& executableDirectory) {
    if (KeepsFilesBesideItself(executableDirectory)) return executableDirectory;
    const std::string user = UserSettingsDirectory();
    return user.empty() ? executableDirectory : user; // no home at all: the last place left
}

std::string ProgramFilesDirectory() { return ProgramFilesDirectoryFor(ExecutableDirectory()); }

std::string SettingsFilePath() {
    if (const std::string named = EnvironmentValue("MOSAIKON_INI"); !named.empty())
        return IsAbsolutePath(named) ? named : AbsoluteFromCurrentDirectory(named);
    const std::string folder = ProgramFilesDirectory();
    return (folder == "/" ? std::string() : folder) + PATH_SEPARATOR + std::string(SETTINGS_FILE_NAME);
}

void AnchorSettingsPath() {
    const std::string named = EnvironmentValue("MOSAIKON_INI");
    if (named.empty() || IsAbsolutePath(named)) return;
    SetProcessEnvironment("MOSAIKON_INI", SettingsFilePath());
}

int ClampToScreen(long long coordinate) {
    return static_cast<int>(std::clamp<long long>(coordinate, -MAX_SCREEN_COORDINATE, MAX_SCREEN_COORDINATE));
}

int ClampToScreenExtent(long long extent) {
    return static_cast<int>(std::clamp<long long>(extent, 0, MAX_SCREEN_COORDINATE));
}

namespace {

constexpr std::string_view UTF16LE_BOM = "\xFF\xFE";
constexpr std::string_view UTF16BE_BOM = "\xFE\xFF";

// A UTF-16LE text (after its byte-order mark) as UTF-8; nullopt when it is
// not well-formed (an odd length, a lone surrogate).
std::optional<std::string> Utf16LeToUtf8(std::string_view bytes) {
    if (bytes.size() % 2 != 0) return std::nullopt;
    std::string out;
    out.reserve(bytes.size());
    const auto unit = [&](std::size_t i) {
        return static_cast<char32_t>(static_cast<unsigned char>(bytes[i]) |
                                     (static_cast<unsigned char>(bytes[i + 1]) << 8));
    };
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        char32_t c = unit(i);
        if (c >= 0xDC00 && c <= 0xDFFF) return std::nullopt;
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 2 >= bytes.size()) return std::nullopt;
            const char32_t low = unit(i + 2);
            if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Well-formed UTF-8 (what Utf16LeToUtf8 made, with ASCII edits) as UTF-16LE
// behind its byte-order mark.
std::string Utf8ToUtf16Le(std::string_view utf8) {
    std::string out(UTF16LE_BOM);
    out.reserve(2 + utf8.size() * 2);
    const auto put = [&](char32_t u) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    };
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const int length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? b : length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
        for (int k = 1; k < length && i + k < utf8.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += static_cast<std::size_t>(length);
        if (c >= 0x10000) {
            put(0xD800 + ((c - 0x10000) >> 10));
            put(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            put(c);
        }
    }
    return out;
}

// The settings file as text: a CP932 (or UTF-8) file as it is, a UTF-16LE one
// (Notepad's "Unicode") converted to UTF-8 and written back as UTF-16LE, as
// Windows' profile functions do.
struct SettingsText {
    std::string content;
    bool utf16 = false;
};

// The settings file when it is a regular file of reasonable size (a FIFO or
// device named as the file would block or never end) that we can parse;
// nullopt with errno set otherwise: ENOENT no file at all, EFBIG too large,
// EILSEQ a form we cannot read (UTF-16 that is not well-formed, big-endian
// UTF-16, zero bytes in a file without a byte-order mark), which is then
// never written to either.
std::optional<SettingsText> ReadSettingsFile(const std::string& path) {
    if (!IsRegularFile(path)) return std::nullopt; // errno says why
    std::optional<std::string> bytes = ReadWholeFile(path, MAX_SETTINGS_FILE);
    if (!bytes) return std::nullopt;
    SettingsText text;
    if (std::string_view(*bytes).substr(0, 2) == UTF16LE_BOM) {
        std::optional<std::string> utf8 = Utf16LeToUtf8(std::string_view(*bytes).substr(2));
        if (!utf8) {
            errno = EILSEQ;
            return std::nullopt;
        }
        text.content = std::move(*utf8);
        text.utf16 = true;
        return text;
    }
    if (std::string_view(*bytes).substr(0, 2) == UTF16BE_BOM || bytes->find('\0') != std::string::npos) {
        errno = EILSEQ;
        return std::nullopt;
    }
    text.content = std::move(*bytes);
    return text;
}

} // namespace

std::optional<int> ReadLeadingInteger(std::string_view text, bool* outOfRange) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return std::nullopt;
    constexpr long long LIMIT = static_cast<long long>(INT_MAX) + 1;
    long long number = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        number = std::min(number * 10 + (text[i] - '0'), LIMIT + 1);
    if (negative) number = -number;
    const bool beyond = number > INT_MAX || number < INT_MIN;
    if (outOfRange) *outOfRange = beyond;
    return static_cast<int>(std::clamp<long long>(number, INT_MIN, INT_MAX));
}

int ProfileSettings::GetProfileInt(const std::string& section, const std::string& key,
                                   int defaultValue) const {
    const std::optional<SettingsText> file = ReadSettingsFile(m_strPath);
    if (!file) return defaultValue;
    const Lookup lookup = Find(file->content, section, key, file->utf16);
    if (!lookup.keyFound) return defaultValue;
    const std::string_view value =
        std::string_view(file->content).substr(lookup.valueBegin, lookup.valueEnd - lookup.valueBegin);
    // Windows-like: the leading digits; none, or a value beyond int, reads the default.
    bool outOfRange = false;
    const std::optional<int> number = ReadLeadingInteger(value, &outOfRange);
    return number && !outOfRange ? *number : defaultValue;
}

std::optional<std::string> ProfileSettings::GetProfileString(const std::string& section,
                                                             const std::string& key) const {
    const std::optional<SettingsText> file = ReadSettingsFile(m_strPath);
    if (!file) return std::nullopt;
    const Lookup lookup = Find(file->content, section, key, file->utf16);
    if (!lookup.keyFound) return std::nullopt;
    return file->content.substr(lookup.valueBegin, lookup.valueEnd - lookup.valueBegin);
}

bool ProfileSettings::WriteProfileInt(const std::string& section, const std::string& key, int value) {
    return WriteProfileString(section, key, std::to_string(value)); // the same digits as "%d"
}

bool ProfileSettings::WriteProfileString(const std::string& section, const std::string& key,
                                         const std::string& value) {
    // Names and values that the file could not hold as one line of their kind.
    if (key.empty() || Trim(key) != key || key.find_first_of("=\r\n") != std::string::npos ||
        key.front() == ';' || key.front() == '[' || Trim(section) != section ||
        section.find_first_of("]\r\n") != std::string::npos || Trim(value) != value ||
        value.find_first_of("\r\n") != std::string::npos)
        return false;

    std::optional<SettingsText> existing = ReadSettingsFile(m_strPath);
    if (!existing && errno != ENOENT) {
        // There is a file we cannot read: it is never replaced.
        if (m_strRefusal.empty() && (errno == EFBIG || errno == EILSEQ))
            m_strRefusal = m_strPath + (errno == EFBIG ? SETTINGS_TOO_LARGE_TEXT : SETTINGS_UNREADABLE_TEXT);
        return false;
    }
    const bool utf16 = existing && existing->utf16;
    std::string content = existing ? std::move(existing->content) : std::string();

    const Lookup lookup = Find(content, section, key, utf16);
    const std::string_view eol = LineEndingOf(content);
    const std::string entry = key + "=" + value;
    if (lookup.keyFound) {
        content.replace(lookup.valueBegin, lookup.valueEnd - lookup.valueBegin, value);
    } else if (lookup.sectionFound) {
        if (lookup.sectionInsertNeedsNewline)
            content.insert(lookup.sectionInsertAt, std::string(eol) + entry);
        else
            content.insert(lookup.sectionInsertAt, entry + std::string(eol));
    } else {
        if (!content.empty() && content.back() != '\n') content += eol;
        content += "[" + section + "]" + std::string(eol) + entry + std::string(eol);
    }

    const std::string folder = ParentOf(m_strPath);
    if (!DirectoryExists(folder) && IsWithin(folder, UserSettingsDirectory()) && !CreateDirectories(folder))
        return false;
    return WriteFileAtomically(m_strPath, utf16 ? Utf8ToUtf16Le(content) : content);
}

std::string ProfileSettings::TakeRefusalNotice() {
    if (m_strRefusal.empty() || m_bRefusalSaid) return {};
    m_bRefusalSaid = true;
    return m_strRefusal;
}

} // namespace platform
