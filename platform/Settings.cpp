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

constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";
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

ParsedLine ParseLine(std::string_view content, const Line& line) {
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
        const auto close = text.find(']');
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

Lookup Find(std::string_view content, std::string_view section, std::string_view key) {
    Lookup lookup;
    bool inSection = false;
    bool inFirstSection = false;
    for (const Line& line : SplitLines(content)) {
        const ParsedLine parsed = ParseLine(content, line);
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

// Far more than the seven keys need; a bigger file is not ours.
constexpr std::size_t MAX_SETTINGS_FILE = 1u << 20;

// The settings file's content when it is a regular file of reasonable size
// (a FIFO or device named as the file would block or never end); nullopt
// with errno set otherwise (ENOENT: no file at all).
std::optional<std::string> ReadSettingsFile(const std::string& path) {
    if (!IsRegularFile(path)) return std::nullopt;
    return ReadWholeFile(path, MAX_SETTINGS_FILE);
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
    const std::optional<std::string> content = ReadSettingsFile(m_strPath);
    if (!content) return defaultValue;
    const Lookup lookup = Find(*content, section, key);
    if (!lookup.keyFound) return defaultValue;
    const std::string_view value =
        std::string_view(*content).substr(lookup.valueBegin, lookup.valueEnd - lookup.valueBegin);
    // Windows-like: the leading digits; none, or a value beyond int, reads the default.
    bool outOfRange = false;
    const std::optional<int> number = ReadLeadingInteger(value, &outOfRange);
    return number && !outOfRange ? *number : defaultValue;
}

std::optional<std::string> ProfileSettings::GetProfileString(const std::string& section,
                                                             const std::string& key) const {
    const std::optional<std::string> content = ReadSettingsFile(m_strPath);
    if (!content) return std::nullopt;
    const Lookup lookup = Find(*content, section, key);
    if (!lookup.keyFound) return std::nullopt;
    return content->substr(lookup.valueBegin, lookup.valueEnd - lookup.valueBegin);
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

    std::optional<std::string> existing = ReadSettingsFile(m_strPath);
    if (!existing && errno != ENOENT) return false; // there is a file we cannot read: do not replace it
    std::string content = existing ? std::move(*existing) : std::string();

    const Lookup lookup = Find(content, section, key);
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
    return WriteFileAtomically(m_strPath, content);
}

} // namespace platform
