#include "Files.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

void SetError(std::string* errorText, const std::string& what, int error) {
    if (errorText) *errorText = what + ": " + std::strerror(error);
}

std::string ParentOf(const std::string& path) {
    const auto slash = path.find_last_of(PATH_SEPARATOR);
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const auto slash = path.find_last_of(PATH_SEPARATOR);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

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

} // namespace

bool WriteFileAtomically(const std::string& path, std::string_view data, std::string* errorText,
                         Durability durability) {
    return WriteFileAtomically(path, data.data(), data.size(), errorText, durability);
}

bool WriteFileAtomically(const std::string& path, const void* data, std::size_t size, std::string* errorText,
                         Durability durability) {
    if (path.empty() || path.back() == PATH_SEPARATOR) {
        SetError(errorText, "no file name", EINVAL);
        return false;
    }
    const std::string folder = ParentOf(path);
    const std::string hiddenBase = folder + PATH_SEPARATOR + "." + NameOf(path) + ".";

    // The temporary file is created with the ordinary mode (the umask applies),
    // so the result looks like any newly created file.
    std::string tempPath;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tempPath = hiddenBase + RandomPart() + ".tmp";
        do {
            fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0 && errno != EEXIST) {
            SetError(errorText, "cannot create " + tempPath, errno);
            return false;
        }
    }
    if (fd < 0) {
        SetError(errorText, "cannot create a temporary file in " + folder, EEXIST);
        return false;
    }

    const auto fail = [&](const std::string& what) {
        SetError(errorText, what, errno);
        ::unlink(tempPath.c_str());
        return false;
    };

    if (!WriteAll(fd, static_cast<const char*>(data), size)) {
        CloseRetainingErrno(fd);
        return fail("cannot write " + tempPath);
    }
    if (durability == Durability::Flush && ::fsync(fd) != 0) {
        CloseRetainingErrno(fd);
        return fail("cannot flush " + tempPath);
    }
    if (::close(fd) != 0) return fail("cannot close " + tempPath);
    if (::rename(tempPath.c_str(), path.c_str()) != 0) return fail("cannot replace " + path);

    if (durability == Durability::Deferred) return true;
    // Make the rename itself durable; a failure here no longer risks the data.
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return true;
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

std::optional<std::string> ReadWholeFile(const std::string& path) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return std::nullopt;
    std::string content;
    char buffer[8192];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            errno = error;
            return std::nullopt;
        }
        if (got == 0) break;
        content.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return content;
}

} // namespace platform
