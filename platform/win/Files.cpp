// The file helpers on Windows, through the wide calls: paths are UTF-8, as
// on the other platforms, whatever the system's ANSI code page.

#include "platform/Files.h"

#include "platform/win/WideText.h"
#include "platform/win/WinPaths.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <random>
#include <windows.h>

namespace platform {
namespace {

using win::ErrnoOf;
using win::WidePath;

// The system error of the last failed read, for LastFileErrorText.
thread_local DWORD lastReadError = ERROR_SUCCESS;

void SetError(std::string* errorText, const std::string& what, DWORD error) {
    if (errorText) *errorText = what + ": " + win::ErrorText(error);
    errno = ErrnoOf(error);
}

// The longest file name (one path component) in UTF-16 units.
constexpr std::size_t LONGEST_NAME = 255;

std::string RandomPart() {
    static const char alphabet[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    thread_local std::mt19937_64 generator{std::random_device{}() ^
                                           (static_cast<std::uint64_t>(::GetCurrentProcessId()) << 32) ^
                                           ::GetTickCount64()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof alphabet - 2);
    std::string part(8, '0');
    for (char& c : part) c = alphabet[pick(generator)];
    return part;
}

// A new file that nobody else can have opened or be about to open: created
// only if the name is free, and shared with nobody while it is open.
HANDLE CreateExclusively(const std::string& path) {
    return ::CreateFileW(WidePath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
}

bool IsNameTaken(DWORD error) { return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS; }

bool WriteAll(HANDLE file, const char* data, std::size_t size) {
    while (size > 0) {
        const DWORD chunk = static_cast<DWORD>(size < (1u << 30) ? size : (1u << 30));
        DWORD written = 0;
        if (!::WriteFile(file, data, chunk, &written, nullptr)) return false;
        if (written == 0) {
            ::SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

std::string Join(const std::string& folder, const std::string& name) {
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/' && folder.back() != ':')
        return folder + PATH_SEPARATOR + name;
    return folder + name;
}

DWORD Attributes(const std::string& path) { return ::GetFileAttributesW(WidePath(path).c_str()); }

// The temporary file's name for a target: "." + name + tail, the name cut
// short at a character where the whole would be longer than a name may be.
std::string HiddenNameFor(std::string name, std::size_t tailLength) {
    while (!name.empty() && 1 + win::Wide(name).size() + tailLength > LONGEST_NAME) {
        while (!name.empty() && (static_cast<unsigned char>(name.back()) & 0xC0) == 0x80) name.pop_back();
        if (!name.empty()) name.pop_back();
    }
    return "." + name;
}

// The names Windows gives to devices in every folder, whatever the extension
// ("aux.bmp" is the serial port): they are refused as file names.
bool IsReservedDeviceName(const std::string& name) {
    std::string base = name.substr(0, name.find('.'));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    for (char& c : base) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL" || base == "CONIN$" ||
        base == "CONOUT$")
        return true;
    if (base.size() < 4 || (base.compare(0, 3, "COM") != 0 && base.compare(0, 3, "LPT") != 0)) return false;
    const std::string number = base.substr(3);
    // COM1 to COM9, and COM¹, COM² and COM³ (the same for LPT).
    return (number.size() == 1 && number[0] >= '1' && number[0] <= '9') || number == "\xC2\xB9" ||
           number == "\xC2\xB2" || number == "\xC2\xB3";
}

// "NUL" alone is the way to discard output, as on every Windows.
bool IsDiscard(const std::string& name) {
    return name.size() == 3 && (name[0] | 0x20) == 'n' && (name[1] | 0x20) == 'u' && (name[2] | 0x20) == 'l';
}

// A path in the device namespace ("\\.\pipe\x", "\\.\COM1") names a device on purpose.
bool IsDevicePath(const std::string& path) { return path.starts_with("\\\\.\\") || path.starts_with("//./"); }

// Whether a process of that id runs; one we may not look at counts as running.
bool IsRunning(DWORD pid) {
    if (pid == ::GetCurrentProcessId()) return true;
    const HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process) return ::GetLastError() != ERROR_INVALID_PARAMETER;
    DWORD exitCode = 0;
    const bool running = ::GetExitCodeProcess(process, &exitCode) && exitCode == STILL_ACTIVE;
    ::CloseHandle(process);
    return running;
}

} // namespace

bool WriteFileAtomically(const std::string& path, std::string_view data, std::string* errorText,
                         Durability durability, Targets targets) {
    return WriteFileAtomically(path, data.data(), data.size(), errorText, durability, targets);
}

bool WriteFileAtomically(const std::string& path, const void* data, std::size_t size, std::string* errorText,
                         Durability durability, Targets targets) {
    if (path.empty() || NameOf(path).empty()) {
        SetError(errorText, "no file name", ERROR_INVALID_NAME);
        return false;
    }
    const std::string name = NameOf(path);
    if (!IsDevicePath(path) && IsReservedDeviceName(name) && !IsDiscard(name)) {
        if (errorText)
            *errorText = "\"" + name + "\" is the name of a device on Windows; choose another file name";
        errno = EINVAL;
        return false;
    }
    // A device or pipe ("NUL", "\\.\pipe\...") is written through: there is
    // no file to replace.
    if (const HANDLE existing =
            ::CreateFileW(WidePath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        existing != INVALID_HANDLE_VALUE) {
        if (::GetFileType(existing) != FILE_TYPE_DISK) {
            if (targets == Targets::RegularOnly) {
                ::CloseHandle(existing);
                if (errorText) *errorText = "cannot write " + path + ": not a regular file";
                errno = EINVAL;
                return false;
            }
            const bool written = WriteAll(existing, static_cast<const char*>(data), size);
            const DWORD error = ::GetLastError();
            ::CloseHandle(existing);
            if (!written) SetError(errorText, "cannot write " + path, error);
            return written;
        }
        ::CloseHandle(existing);
    }
    // A file the user made read-only is not replaced behind their back (the
    // system's move would refuse it too, but not everywhere: Wine lets root).
    if (const DWORD existing = Attributes(path);
        existing != INVALID_FILE_ATTRIBUTES &&
        (existing & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))) {
        SetError(errorText, "cannot replace " + path, ERROR_ACCESS_DENIED);
        return false;
    }
    const std::string folder = ParentOf(path);
    // The name rule of IsStaleTempFileName: the writer's process id in it.
    const std::string pidPart = "." + std::to_string(::GetCurrentProcessId()) + ".";
    const std::string hiddenBase =
        Join(folder, HiddenNameFor(name, pidPart.size() + 8 + 4) + pidPart); // 8 random, ".tmp"

    std::string tempPath;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
        tempPath = hiddenBase + RandomPart() + ".tmp";
        file = CreateExclusively(tempPath);
        if (file == INVALID_HANDLE_VALUE && !IsNameTaken(::GetLastError())) {
            SetError(errorText, "cannot write " + path, ::GetLastError()); // never the hidden name
            return false;
        }
    }
    if (file == INVALID_HANDLE_VALUE) {
        SetError(errorText, "cannot write " + path, ERROR_FILE_EXISTS);
        return false;
    }
    const std::wstring wideTemp = WidePath(tempPath);

    const auto fail = [&](const std::string& what) {
        const DWORD error = ::GetLastError();
        ::DeleteFileW(wideTemp.c_str());
        SetError(errorText, what, error);
        return false;
    };
    const auto closeAndFail = [&](const std::string& what) {
        const DWORD error = ::GetLastError();
        ::CloseHandle(file);
        ::SetLastError(error);
        return fail(what);
    };

    if (!WriteAll(file, static_cast<const char*>(data), size)) return closeAndFail("cannot write " + path);
    if (durability == Durability::Flush && !::FlushFileBuffers(file))
        return closeAndFail("cannot write " + path);
    if (!::CloseHandle(file)) return fail("cannot write " + path);
    // The replacement keeps what the user set on the file it replaces.
    const DWORD oldAttributes = Attributes(path);
    if (oldAttributes != INVALID_FILE_ATTRIBUTES && !(oldAttributes & FILE_ATTRIBUTE_DIRECTORY))
        ::SetFileAttributesW(wideTemp.c_str(),
                             oldAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                              FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED));
    // Replaces the old file in one step; write-through returns only when the
    // new name is on the disk.
    if (!::MoveFileExW(wideTemp.c_str(), WidePath(path).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return fail("cannot replace " + path);
    return true;
}

std::size_t RemoveStaleTempFiles(const std::string& folder, bool (*isOurs)(std::string_view target)) {
    WIN32_FIND_DATAW found;
    const HANDLE search = ::FindFirstFileW(WidePath(Join(folder, "*")).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    std::size_t removed = 0;
    do {
        const std::string name = win::Utf8(found.cFileName);
        long pid = 0;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !IsStaleTempFileName(name, &pid)) continue;
        const std::size_t pidStart = name.rfind('.', name.size() - 4 - 8 - 2);
        if (isOurs && !isOurs(std::string_view(name).substr(1, pidStart - 1))) continue;
        if (IsRunning(static_cast<DWORD>(pid))) continue; // a writer that still runs is not disturbed
        if (::DeleteFileW(WidePath(Join(folder, name)).c_str())) ++removed;
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return removed;
}

void FlushFileSystemOf(const std::string& folder) {
    // Flushing a whole volume needs rights a user seldom has; when it cannot
    // be opened the files stay with the system's lazy writer.
    wchar_t volume[MAX_PATH];
    if (!::GetVolumePathNameW(WidePath(folder).c_str(), volume, MAX_PATH)) return;
    std::wstring device(volume);
    if (device.starts_with(L"\\\\?\\")) device.erase(0, 4);
    if (device.size() < 2 || device[1] != L':') return;
    device = L"\\\\.\\" + device.substr(0, 2);
    const HANDLE handle = ::CreateFileW(device.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return;
    ::FlushFileBuffers(handle);
    ::CloseHandle(handle);
}

std::string CreateUniqueTempFile(const std::string& prefix, const std::string& suffix) {
    wchar_t wideFolder[MAX_PATH + 1];
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, wideFolder);
    if (length == 0 || length > MAX_PATH) return {};
    const std::string folder = win::Utf8(std::wstring_view(wideFolder, length));
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string path = Join(folder, prefix + RandomPart() + suffix);
        const HANDLE file = CreateExclusively(path);
        if (file != INVALID_HANDLE_VALUE) {
            ::CloseHandle(file);
            return path;
        }
        if (!IsNameTaken(::GetLastError())) return {};
    }
    return {};
}

bool FileExists(const std::string& path) {
    const DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::string& path) {
    const DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Reads file to its end; EFBIG once more than maxBytes arrive. A closed pipe
// is the end of standard input.
std::optional<std::string> ReadToEnd(HANDLE file, std::size_t maxBytes) {
    std::string content;
    char buffer[8192];
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_BROKEN_PIPE) return content;
            lastReadError = error;
            errno = ErrnoOf(error);
            return std::nullopt;
        }
        if (got == 0) return content;
        if (got > maxBytes - content.size()) {
            lastReadError = ERROR_FILE_TOO_LARGE;
            errno = EFBIG;
            return std::nullopt;
        }
        content.append(buffer, got);
    }
}

std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t maxBytes) {
    const HANDLE file = ::CreateFileW(WidePath(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        lastReadError = ::GetLastError();
        errno = ErrnoOf(lastReadError);
        return std::nullopt;
    }
    std::optional<std::string> content = ReadToEnd(file, maxBytes);
    const int error = errno;
    ::CloseHandle(file);
    errno = error;
    return content;
}

std::optional<std::string> ReadStandardInput(std::size_t maxBytes) {
    return ReadToEnd(::GetStdHandle(STD_INPUT_HANDLE), maxBytes);
}

bool CopyFileAtomically(const std::string& source, const std::string& target, std::string* errorText) {
    const std::optional<std::string> content = ReadWholeFile(source);
    if (!content) {
        if (errorText) *errorText = "cannot read " + source;
        return false;
    }
    return WriteFileAtomically(target, *content, errorText);
}

bool IsRegularFile(const std::string& path) {
    // Opened for no access at all: devices answer too, and nothing is locked.
    const HANDLE file =
        ::CreateFileW(WidePath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        errno = ErrnoOf(::GetLastError());
        return false;
    }
    BY_HANDLE_FILE_INFORMATION information;
    const bool regular = ::GetFileType(file) == FILE_TYPE_DISK &&
                         ::GetFileInformationByHandle(file, &information) &&
                         !(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    ::CloseHandle(file);
    if (!regular) errno = EINVAL;
    return regular;
}

std::FILE* OpenFileForReading(const std::string& path) {
    std::FILE* file = ::_wfopen(WidePath(path).c_str(), L"rb");
    if (!file) lastReadError = ::GetLastError();
    return file;
}

std::string LastFileErrorText() {
    return lastReadError == ERROR_FILE_TOO_LARGE ? std::string(std::strerror(EFBIG))
                                                 : win::ErrorText(lastReadError);
}

std::string ParentOf(const std::string& path) { return win::ParentOf(path); }

std::string NameOf(const std::string& path) { return win::NameOf(path); }

std::string JoinPath(const std::string& folder, std::string_view name) {
    return Join(folder, std::string(name));
}

bool RemoveFile(const std::string& path) { return ::DeleteFileW(WidePath(path).c_str()) != 0; }

bool IsWritableDirectory(const std::string& folder) {
    if (folder.empty() || !DirectoryExists(folder)) return false;
    // The attributes do not tell; a file that vanishes when closed does.
    const std::string probe = Join(folder, ".mosaikon-" + RandomPart() + ".tmp");
    const HANDLE file = ::CreateFileW(WidePath(probe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(file);
    return true;
}

bool CreateDirectories(const std::string& folder) {
    if (folder.empty() || DirectoryExists(folder)) return !folder.empty();
    const std::string parent = ParentOf(folder);
    if (parent != folder && parent != ".") CreateDirectories(parent);
    ::CreateDirectoryW(WidePath(folder).c_str(), nullptr);
    return DirectoryExists(folder);
}

bool IsOnPseudoFileSystem(const std::string&) { return false; } // Windows has none of them

std::string ExecutablePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            return win::Utf8(path);
        }
        path.resize(path.size() * 2);
    }
}

// Windows names no FIFOs or devices as text files: nothing is read only once.
AnonymousFile::~AnonymousFile() = default;
bool AnonymousFile::Create() { return false; }
bool AnonymousFile::Append(std::string_view) { return false; }
std::string AnonymousFile::ReadPath() const { return {}; }
OnceReadableInput::~OnceReadableInput() = default;
bool OnceReadableInput::Open(const std::string&) {
    errno = ENOTSUP;
    return false;
}
long OnceReadableInput::Read(char*, std::size_t) { return -1; }

} // namespace platform
