#include "platform/Files.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace platform {

std::string ParentOf(const std::string& path) {
    const auto slash = path.find_last_of(PATH_SEPARATOR);
    if (slash == std::string::npos) return ".";
    if (slash == 0) return std::string(1, PATH_SEPARATOR);
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const auto slash = path.find_last_of(PATH_SEPARATOR);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string JoinPath(const std::string& folder, std::string_view name) {
    std::string path = folder;
    if (path.empty() || path.back() != PATH_SEPARATOR) path += PATH_SEPARATOR;
    path += name;
    return path;
}

namespace {

// How long a FIFO is given to get a reader, and how often it is looked at.
constexpr int FIFO_READER_WAIT_MS = 2000;
constexpr int FIFO_READER_POLL_MS = 20;

// Copies move through a buffer of this size.
constexpr std::size_t PIECE_SIZE = 64 * 1024;

// Writes the new content into an open file; errno tells why it could not.
// It may be called again for a second attempt, and then writes it all again.
using Fill = std::function<bool(int fd)>;

void SetError(std::string* errorText, const std::string& what, int error) {
    if (errorText) *errorText = what + ": " + std::strerror(error);
}

constexpr const char* TEMP_SUFFIX = ".tmp";

std::string RandomPart() {
    static const char alphabet[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    thread_local std::mt19937_64 generator{std::random_device{}() ^
                                           (static_cast<std::uint64_t>(getpid()) << 32)};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof alphabet - 2);
    std::string part(8, '0');
    for (char& c : part) c = alphabet[pick(generator)];
    return part;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (written == 0) {
            errno = EIO;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

int CloseRetainingErrno(int fd) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
}

int OpenRetrying(const char* path, int flags) {
    int fd;
    do {
        fd = ::open(path, flags);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Reads fd to its end; EFBIG once more than maxBytes arrive.
std::optional<std::string> ReadToEnd(int fd, std::size_t maxBytes) {
    std::string content;
    char buffer[8192];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (got == 0) return content;
        if (static_cast<std::size_t>(got) > maxBytes - content.size()) {
            errno = EFBIG;
            return std::nullopt;
        }
        content.append(buffer, static_cast<std::size_t>(got));
    }
}

// Copies the whole of in (from its start) to out, in pieces.
bool CopyContents(int in, int out) {
    if (::lseek(in, 0, SEEK_SET) < 0 && errno != ESPIPE) return false;
    std::vector<char> piece(PIECE_SIZE);
    for (;;) {
        const ssize_t n = ::read(in, piece.data(), piece.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        if (!WriteAll(out, piece.data(), static_cast<std::size_t>(n))) return false;
    }
}

// A folder that everybody may write into and only owners may delete from
// (/tmp): another user's link or FIFO in it is how they would make us write
// where they choose. Followed or opened only when it is ours or the folder
// owner's, as the kernel does where fs.protected_symlinks and
// fs.protected_fifos are on (they may be off, and we then do what they would).
bool PlantedInSharedFolder(const std::string& node, uid_t owner) {
    struct stat folder;
    if (::stat(ParentOf(node).c_str(), &folder) != 0) return false;
    if ((folder.st_mode & S_ISVTX) == 0 || (folder.st_mode & S_IWOTH) == 0) return false;
    return owner != ::geteuid() && owner != folder.st_uid;
}

void SetPlantedError(std::string* errorText, const std::string& shown, const std::string& node,
                     const char* what) {
    if (errorText)
        *errorText = "cannot write " + shown + ": " + (node == shown ? std::string("it") : node) + " is " +
                     what + " of another user in the shared folder " + ParentOf(node);
    errno = EACCES;
}

// Follows symbolic links from path to the name they end at (which may not
// exist yet), so that the link stays and its target is replaced.
bool ResolveLinks(const std::string& path, std::string* resolved, std::string* errorText) {
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info;
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            *resolved = current;
            return true;
        }
        if (PlantedInSharedFolder(current, info.st_uid)) {
            SetPlantedError(errorText, path, current, "a link");
            return false;
        }
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
        if (length < 0) {
            SetError(errorText, "cannot read the link " + current, errno);
            return false;
        }
        target.resize(static_cast<std::size_t>(length));
        current = target.front() == PATH_SEPARATOR ? target : ParentOf(current) + PATH_SEPARATOR + target;
    }
    SetError(errorText, "cannot follow " + path, ELOOP);
    return false;
}

// A device or FIFO is written as it is: replacing it with a regular file would
// destroy the node (and hide the device's errors). It is opened without
// waiting (a FIFO nobody reads would hold us forever) and without following a
// link that has taken its place meanwhile; what was opened is checked again.
bool WriteThrough(const std::string& shown, const std::string& path, const struct stat& seen,
                  const Fill& fill, std::string* errorText) {
    const auto kind = [](const struct stat& node) { return S_ISFIFO(node.st_mode) ? "a FIFO" : "a device"; };
    if (PlantedInSharedFolder(path, seen.st_uid)) {
        SetPlantedError(errorText, shown, path, kind(seen));
        return false;
    }
    int fd;
    // A reader started together with us (a shell's "cat fifo &") gets a moment to open its end.
    for (int waited = 0;; waited += FIFO_READER_POLL_MS) {
        fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd >= 0 || (errno != EINTR && errno != ENXIO) ||
            (errno == ENXIO && waited >= FIFO_READER_WAIT_MS))
            break;
        if (errno == ENXIO) std::this_thread::sleep_for(std::chrono::milliseconds(FIFO_READER_POLL_MS));
    }
    if (fd < 0) {
        if (errno == ENXIO) {
            if (errorText)
                *errorText = "cannot write " + shown + ": no process reads " +
                             (path == shown ? std::string("this FIFO") : "the FIFO " + path);
            errno = ENXIO;
        } else {
            SetError(errorText, "cannot open " + shown, errno);
        }
        return false;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) {
        ::close(fd);
        SetError(errorText, "cannot write " + shown, EAGAIN); // replaced while we looked
        return false;
    }
    if (PlantedInSharedFolder(path, info.st_uid)) {
        ::close(fd);
        SetPlantedError(errorText, shown, path, kind(info));
        return false;
    }
    // The writes themselves wait as writes to such a node do.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!fill(fd)) {
        CloseRetainingErrno(fd);
        SetError(errorText, "cannot write " + shown, errno);
        return false;
    }
    if (::close(fd) != 0 && errno != EINTR) {
        SetError(errorText, "cannot write " + shown, errno);
        return false;
    }
    return true;
}

// Whether an existing file may be replaced: a file nobody may write (or that
// we may not write) is refused, even for root, who could.
bool MayReplace(const std::string& path, const struct stat& info) {
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
    return ::access(path.c_str(), W_OK) == 0;
}

bool Flush(int fd, Durability durability) { return durability != Durability::Flush || ::fsync(fd) == 0; }

void FlushFolder(const std::string& folder) {
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
}

// A new name: the file is made without a name in the folder and linked
// under its name once it is whole, so that no temporary name is ever seen
// and nothing is left if the process dies. false with *fallBack set when the
// file system cannot do it or the name has appeared meanwhile.
bool WriteUnnamedAndLink(const std::string& shown, const std::string& path, const std::string& folder,
                         const Fill& fill, std::string* errorText, Durability durability, bool* fallBack) {
    *fallBack = true;
#ifdef O_TMPFILE
    int fd;
    do {
        fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // ENOENT, ENOTDIR, EACCES and the like would fail for a named file too.
        *fallBack = errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL;
        if (!*fallBack) SetError(errorText, "cannot write " + shown, errno);
        return false;
    }
    if (!fill(fd) || !Flush(fd, durability)) {
        CloseRetainingErrno(fd);
        *fallBack = false;
        SetError(errorText, "cannot write " + shown, errno);
        return false;
    }
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    int linked = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW);
    if (linked != 0 && errno == ENOENT) linked = ::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH);
    const int error = errno;
    ::close(fd);
    if (linked != 0) {
        errno = error;
        return false; // EEXIST among them: the named way replaces it
    }
    *fallBack = false;
    if (durability == Durability::Flush) FlushFolder(folder);
    return true;
#else
    (void)shown, (void)path, (void)folder, (void)fill, (void)errorText, (void)durability;
    return false;
#endif
}

// The hidden temporary name for a file called name, by a writer with this
// pid: the name is cut (at a character) so that the whole fits nameMax bytes,
// or a name near the limit could never be replaced.
std::string HiddenTempName(const std::string& name, long pid, const std::string& random,
                           std::size_t nameMax) {
    const std::string tail = "." + std::to_string(pid) + "." + random + TEMP_SUFFIX;
    std::string kept = name;
    if (1 + kept.size() + tail.size() > nameMax) {
        kept.resize(nameMax > 1 + tail.size() ? nameMax - 1 - tail.size() : 0);
        // Not in the middle of a UTF-8 character.
        while (!kept.empty() && (static_cast<unsigned char>(name[kept.size()]) & 0xC0) == 0x80)
            kept.pop_back();
    }
    if (kept.empty()) kept = "_";
    return "." + kept + tail;
}

std::size_t NameMaxOf(const std::string& folder) {
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX;
}

// The named way: a hidden temporary file beside the target, renamed over it.
// existing, when given, is the file being replaced, whose mode and owner the
// new one takes.
bool WriteTempAndRename(const std::string& shown, const std::string& path, const std::string& folder,
                        const Fill& fill, std::string* errorText, Durability durability,
                        const struct stat* existing) {
    const std::size_t nameMax = NameMaxOf(folder);
    // The temporary file is created with the ordinary mode (the umask applies),
    // so a new file looks like any newly created file.
    std::string tempPath;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tempPath = folder + PATH_SEPARATOR + HiddenTempName(NameOf(path), ::getpid(), RandomPart(), nameMax);
        do {
            fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0 && errno != EEXIST) {
            SetError(errorText, "cannot write " + shown, errno);
            return false;
        }
    }
    if (fd < 0) {
        SetError(errorText, "cannot write " + shown, EEXIST);
        return false;
    }

    const auto fail = [&](const std::string& what) {
        SetError(errorText, what, errno);
        ::unlink(tempPath.c_str());
        return false;
    };

    if (existing) {
        // Owner first: changing it may clear set-id bits that the mode then restores.
        if (::fchown(fd, existing->st_uid, existing->st_gid) != 0) { /* where we may */
        }
        ::fchmod(fd, existing->st_mode & 07777);
    }
    if (!fill(fd)) {
        CloseRetainingErrno(fd);
        return fail("cannot write " + shown);
    }
    if (!Flush(fd, durability)) {
        CloseRetainingErrno(fd);
        return fail("cannot write " + shown);
    }
    if (::close(fd) != 0) return fail("cannot write " + shown);
    if (::rename(tempPath.c_str(), path.c_str()) != 0) return fail("cannot replace " + shown);

    // Make the rename itself durable; a failure here no longer risks the data.
    if (durability == Durability::Flush) FlushFolder(folder);
    return true;
}

bool WriteAtomically(const std::string& path, const Fill& fill, std::string* errorText, Durability durability,
                     Targets targets) {
    if (path.empty() || path.back() == PATH_SEPARATOR) {
        SetError(errorText, "no file name", EINVAL);
        return false;
    }
    std::string target;
    if (!ResolveLinks(path, &target, errorText)) return false;

    struct stat info;
    const bool exists = ::stat(target.c_str(), &info) == 0;
    if (exists) {
        if (S_ISDIR(info.st_mode)) {
            SetError(errorText, "cannot replace " + path, EISDIR);
            return false;
        }
        if (!S_ISREG(info.st_mode) && targets == Targets::RegularOnly) {
            if (errorText) *errorText = "cannot write " + path + ": not a regular file";
            errno = EINVAL;
            return false;
        }
        if (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode))
            return WriteThrough(path, target, info, fill, errorText);
        if (!S_ISREG(info.st_mode)) { // a block device or a socket: neither replaced nor written
            SetError(errorText, "cannot replace " + path, EINVAL);
            return false;
        }
        if (!MayReplace(target, info)) {
            SetError(errorText, "cannot open " + path, EACCES);
            return false;
        }
    }
    const std::string folder = ParentOf(target);
    if (!exists) {
        bool fallBack = false;
        if (WriteUnnamedAndLink(path, target, folder, fill, errorText, durability, &fallBack)) return true;
        if (!fallBack && errno != EEXIST) return false;
        // The name has appeared meanwhile: replace it like any existing file.
        if (::stat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            return WriteTempAndRename(path, target, folder, fill, errorText, durability, &info);
    }
    return WriteTempAndRename(path, target, folder, fill, errorText, durability, exists ? &info : nullptr);
}

} // namespace

bool WriteFileAtomically(const std::string& path, std::string_view data, std::string* errorText,
                         Durability durability, Targets targets) {
    return WriteFileAtomically(path, data.data(), data.size(), errorText, durability, targets);
}

bool WriteFileAtomically(const std::string& path, const void* data, std::size_t size, std::string* errorText,
                         Durability durability, Targets targets) {
    const char* bytes = static_cast<const char*>(data);
    const Fill fill = [&](int fd) { return WriteAll(fd, bytes, size); };
    // Most names are new (a batch writes thousands into one folder): link the
    // file under its name straight away instead of looking the name up first,
    // which many writers into one folder would do under its lock. Anything at
    // the name already (a file, a link, a device) makes the link fail, and the
    // bytes in memory are written again the full way.
    if (!path.empty() && path.back() != PATH_SEPARATOR) {
        bool fallBack = false;
        if (WriteUnnamedAndLink(path, path, ParentOf(path), fill, nullptr, durability, &fallBack))
            return true;
    }
    return WriteAtomically(path, fill, errorText, durability, targets);
}

// In pieces: an image of any size is never held in memory whole.
bool CopyFileAtomically(const std::string& source, const std::string& target, std::string* errorText) {
    const int in = OpenRetrying(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        SetError(errorText, "cannot open " + source, errno);
        return false;
    }
    const bool copied = WriteAtomically(
        target, [&](int fd) { return CopyContents(in, fd); }, errorText, Durability::Flush, Targets::Any);
    ::close(in);
    return copied;
}

std::size_t RemoveStaleTempFiles(const std::string& folder, bool (*isOurs)(std::string_view target)) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    std::size_t removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        long pid = 0;
        if (!IsStaleTempFileName(name, &pid)) continue;
        const std::size_t pidStart = name.rfind('.', name.size() - 4 - 8 - 2);
        const std::string_view target = std::string_view(name).substr(1, pidStart - 1);
        if (isOurs && !isOurs(target)) continue;
        // A writer that still runs is not disturbed.
        if (pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        const std::string path = folder + PATH_SEPARATOR + name;
        struct stat info;
        if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
            continue;
        if (::unlink(path.c_str()) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

void FlushFileSystemOf(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::syncfs(fd);
    ::close(fd);
}

std::string CreateUniqueTempFile(const std::string& prefix, const std::string& suffix) {
    std::string folder = "/tmp";
    if (const char* tmpdir = std::getenv("TMPDIR"); tmpdir && *tmpdir) folder = tmpdir;
    while (folder.size() > 1 && folder.back() == PATH_SEPARATOR) folder.pop_back();

    std::string name = folder + PATH_SEPARATOR + prefix + "XXXXXX" + suffix;
    const int fd = ::mkstemps(name.data(), static_cast<int>(suffix.size()));
    if (fd < 0) return {};
    ::close(fd);
    return name;
}

bool FileExists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool DirectoryExists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t maxBytes) {
    const int fd = OpenRetrying(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> content = ReadToEnd(fd, maxBytes);
    CloseRetainingErrno(fd);
    return content;
}

std::optional<std::string> ReadStandardInput(std::size_t maxBytes) {
    return ReadToEnd(STDIN_FILENO, maxBytes);
}

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool IsWritableDirectory(const std::string& folder) {
    return !folder.empty() && DirectoryExists(folder) && ::access(folder.c_str(), W_OK) == 0;
}

namespace {

// The file-system type and mount point of the mount that holds the device,
// from the kernel's mount table.
bool MountOf(dev_t device, std::string* type, std::string* mountPoint) {
    std::ifstream table("/proc/self/mountinfo");
    const std::string numbers = std::to_string(major(device)) + ":" + std::to_string(minor(device));
    std::string line;
    while (std::getline(table, line)) {
        // "id parent major:minor root mount-point options [optional...] - type source options"
        std::vector<std::string> fields;
        for (std::size_t at = 0; at < line.size();) {
            const std::size_t end = std::min(line.find(' ', at), line.size());
            fields.push_back(line.substr(at, end - at));
            at = end + 1;
        }
        if (fields.size() < 5 || fields[2] != numbers) continue;
        for (std::size_t i = 5; i + 1 < fields.size(); ++i)
            if (fields[i] == "-") {
                *type = fields[i + 1];
                *mountPoint = fields[4];
                return true;
            }
    }
    return false;
}

} // namespace

bool IsOnPseudoFileSystem(const std::string& path) {
    struct statfs fs {};
    if (path.empty() || ::statfs(path.c_str(), &fs) != 0) return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x9fa0: // proc
    case 0x62656572: // sysfs
    case 0x1cd1: // devpts
    case 0x64626720: // debugfs
    case 0x74726163: // tracefs
    case 0x73636673: // securityfs
    case 0x27e0eb: // cgroup
    case 0x63677270: // cgroup2
    case 0xcafe4a11: // bpf
    case 0x6165676c: // pstore
    case 0x62656570: // configfs
    case 0xde5e81e4: // efivarfs
    case 0xf97cff8c: // selinuxfs
    case 0x42494e4d: // binfmt_misc
    case 0x65735543: // fusectl
    case 0x19800202: // mqueue
        return true;
    case 0x01021994: // tmpfs, which devtmpfs is too: the mount table tells them apart
    case 0x858458f6: { // ramfs
        struct stat info {};
        std::string type, mountPoint;
        return ::stat(path.c_str(), &info) == 0 && MountOf(info.st_dev, &type, &mountPoint) &&
               (type == "devtmpfs" || mountPoint == "/dev");
    }
    default: return false;
    }
}

bool CreateDirectories(const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return DirectoryExists(folder);
}

std::string ExecutablePath() {
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return !error && exe.is_absolute() ? exe.string() : std::string();
}

bool IsRegularFile(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return false;
    if (S_ISREG(info.st_mode)) return true;
    errno = EINVAL;
    return false;
}

std::FILE* OpenFileForReading(const std::string& path) { return std::fopen(path.c_str(), "rb"); }

std::string LastFileErrorText() { return std::strerror(errno); }

AnonymousFile::~AnonymousFile() {
    if (m_nFd >= 0) ::close(m_nFd);
}

bool AnonymousFile::Create() {
#ifdef O_TMPFILE
    std::string folder = "/tmp";
    if (const char* tmpdir = std::getenv("TMPDIR"); tmpdir && *tmpdir) folder = tmpdir;
    m_nFd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#endif
    if (m_nFd >= 0) return true;
    // A named file removed at once has no name either.
    const std::string named = CreateUniqueTempFile("mkn", ".txt");
    if (named.empty()) return false;
    m_nFd = ::open(named.c_str(), O_RDWR | O_CLOEXEC);
    ::unlink(named.c_str());
    return m_nFd >= 0;
}

bool AnonymousFile::Append(std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = ::write(m_nFd, data.data(), data.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::string AnonymousFile::ReadPath() const { return "/proc/self/fd/" + std::to_string(m_nFd); }

OnceReadableInput::~OnceReadableInput() {
    if (m_nFd >= 0) ::close(m_nFd);
}

bool OnceReadableInput::Open(const std::string& path) {
    m_nFd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    return m_nFd >= 0;
}

long OnceReadableInput::Read(char* buffer, std::size_t size) { return ::read(m_nFd, buffer, size); }

} // namespace platform
