// The one home of file handling: path parts, whole-file reads, atomic writes
// and copies, and the few questions asked of the file system.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The separator written between a folder and a file name.
#ifdef _WIN32
constexpr char PATH_SEPARATOR = '\\';
#else
constexpr char PATH_SEPARATOR = '/';
#endif

// The folder part of path: "." when it names none, the root itself for a file
// at the root ("/", "C:\\").
std::string ParentOf(const std::string& path);
// The part after the last separator (all of path when it has none).
std::string NameOf(const std::string& path);
// folder + separator + name, with one separator however folder ends.
std::string JoinPath(const std::string& folder, std::string_view name);

// The whole content of a file, or of standard input; nullopt, with errno set,
// when it cannot be read (ENOENT: there is no such file; EFBIG: it holds more
// than maxBytes, so that a device or an endless pipe cannot exhaust memory).
constexpr std::size_t MAX_WHOLE_FILE_READ = 64u << 20;
std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t maxBytes = MAX_WHOLE_FILE_READ);
std::optional<std::string> ReadStandardInput(std::size_t maxBytes = MAX_WHOLE_FILE_READ);
// The file opened for reading in binary mode (std::fopen's "rb"), or null
// with errno set; on Windows through the wide call, as every path here.
std::FILE* OpenFileForReading(const std::string& path);
// Why the last failed read of this thread failed, in the user's language:
// strerror(errno), and on Windows the system's own text for its error.
std::string LastFileErrorText();

// Writes data to path through a temporary file in the same folder that is then
// renamed over the target: a failed write never leaves a truncated file and
// never destroys the file that was there. Returns false on any failure (and
// removes the temporary file). errorText, when given, receives a reason.
// Flush (the default) makes the file durable before the call returns;
// Deferred leaves that to the caller, which flushes many files at once with
// FlushFileSystemOf (a batch of thousands of files would otherwise wait for the
// disk once per file). Either way no reader ever sees a half-written file.
// Targets::RegularOnly refuses anything but a regular file at the name (a
// batch writing thousands of files must never wait on a FIFO a stranger left).
enum class Durability { Flush, Deferred };
enum class Targets { Any, RegularOnly };
bool WriteFileAtomically(const std::string& path, std::string_view data, std::string* errorText = nullptr,
                         Durability durability = Durability::Flush, Targets targets = Targets::Any);
bool WriteFileAtomically(const std::string& path, const void* data, std::size_t size,
                         std::string* errorText = nullptr, Durability durability = Durability::Flush,
                         Targets targets = Targets::Any);
// What is at the path decides how it is written: a symbolic link is followed
// and its target replaced (the link stays); a character device or FIFO is
// opened without waiting and written as it is, its errors reported (a FIFO
// nobody reads is an error); an existing regular file is replaced keeping its
// mode (and owner where we may), but one that may not be written is refused;
// a directory or socket is refused. In a folder that everybody may write and
// only owners may delete from (/tmp), a link, FIFO or device that belongs
// neither to us nor to the folder's owner is refused: it is how another user
// would make us write where they choose. A new file is created without a name
// and linked under its name once whole; where the name exists or the file
// system cannot, a hidden temporary file
// "." + name + "." + pid + "." + 8 random characters + ".tmp" is renamed over
// it, the name shortened so that the whole fits the folder's name limit.
// errorText names path (never the temporary file) and the reason.
// On Windows paths are UTF-8 too; the temporary name's copy of name is cut
// short where the whole would be longer than a name may be, and the names
// Windows keeps for devices in every folder ("aux.bmp", "COM1", "con.txt")
// are refused, "NUL" alone excepted (it discards what is written).
//
// Whether name is such a temporary file; writerPid receives the pid in it.
bool IsStaleTempFileName(const std::string& name, long* writerPid);
// Removes from folder the temporary files of writers that are no longer
// running (killed mid-write), ours and only those: regular files of this user
// whose target name isOurs accepts (all, when null). Returns how many.
std::size_t RemoveStaleTempFiles(const std::string& folder,
                                 bool (*isOurs)(std::string_view target) = nullptr);

// Copies source over target as WriteFileAtomically writes, in pieces (an image
// of any size is never held in memory whole).
bool CopyFileAtomically(const std::string& source, const std::string& target,
                        std::string* errorText = nullptr);

// Makes everything written on the file system that holds the folder durable.
void FlushFileSystemOf(const std::string& folder);

// Creates a new, empty, uniquely named file in the temporary directory
// ($TMPDIR or /tmp), exclusively (no other process can take the name), named
// prefix + random part + suffix. Returns its path, or an empty string.
std::string CreateUniqueTempFile(const std::string& prefix, const std::string& suffix);
// Removes a file; false when there was none or it could not be removed.
bool RemoveFile(const std::string& path);

// A file with no name in the temporary directory, gone with the process
// however it ends: written to, then read back through ReadPath(). Where the
// system cannot make one (Windows), Create fails.
class AnonymousFile {
public:
    AnonymousFile() = default;
    AnonymousFile(const AnonymousFile&) = delete;
    AnonymousFile& operator=(const AnonymousFile&) = delete;
    ~AnonymousFile();
    bool Create();
    bool Append(std::string_view data);
    // A path that opens the file for reading while this object lives.
    std::string ReadPath() const;

private:
    int m_nFd = -1;
};

// An input that can be read only once (a FIFO, a device), read in chunks.
// Neither opening (a FIFO waits for its writer) nor reading retries after a
// signal: the caller sees EINTR and may stop.
class OnceReadableInput {
public:
    OnceReadableInput() = default;
    OnceReadableInput(const OnceReadableInput&) = delete;
    OnceReadableInput& operator=(const OnceReadableInput&) = delete;
    ~OnceReadableInput();
    bool Open(const std::string& path); // errno set on failure
    // The bytes read (at most size), 0 at the end, -1 on failure (errno set).
    long Read(char* buffer, std::size_t size);

private:
    int m_nFd = -1;
};

bool FileExists(const std::string& path); // exists and is not a directory
bool DirectoryExists(const std::string& path); // exists and is a directory
// Exists and is a plain file, no directory, device or pipe; errno set when
// not (ENOENT: nothing there, EINVAL: something else).
bool IsRegularFile(const std::string& path);
bool IsWritableDirectory(const std::string& folder); // a directory this process may create files in
// Whether path lies on a file system of the kernel's own (proc, sysfs, devtmpfs,
// devpts, debugfs, cgroup...): its "files" are not documents, and reading some
// of them never returns. false where it cannot be told.
bool IsOnPseudoFileSystem(const std::string& path);
// Makes folder and the folders above it that are missing; true when it exists afterwards.
bool CreateDirectories(const std::string& folder);
// The absolute path of the running program's file; empty when unknown.
std::string ExecutablePath();

} // namespace platform
