/*
 * Runs the platform file helpers against a real Linux file system. Apart from the path-splitting
 * cases, each test builds its nodes in a TempFolder of its own, calls the helpers, then reads back
 * the contents, the kind of node and often the full list of names, where a forgotten temporary
 * file would show. Some tests change state of the whole process, such as the file-size limit,
 * signal handling, the umask or TMPDIR, and must put it back. Making device nodes and giving files
 * to other users needs root.
 */
#include "platform/Files.h"

#include "tests/support/SameBytes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace platform;

namespace {

TEST(WriteFileAtomically, CreatesAndReplacesWithExactBytes) {
    TempFolder folder;
    const std::string path = folder / "out.bmp";
    // Has zero bytes, a CR LF and 0x1A, which a text-mode write or a C-string length would spoil;
    // hence the explicit 8.
    const std::string first("BM\0\0\xff\r\n\x1a", 8);
    ASSERT_TRUE(WriteFileAtomically(path, first));
    EXPECT_EQ(ReadFile(path), first);

    // A size that is no round number leaves a short last piece if the data is written in blocks.
    std::string large(3 * 1024 * 1024 + 17, '\0');
    // The shifted term makes neighbouring 512-byte blocks differ: byte 0 is 0, byte 512 is 1. A
    // block written twice or out of place would show.
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 131 + (i >> 9));
    ASSERT_TRUE(WriteFileAtomically(path, large.data(), large.size()));
    EXPECT_TRUE(SameBytes(ReadFile(path), large));

    // A default string_view has a null data pointer and length 0. It must still empty the file and
    // not count as a failure.
    ASSERT_TRUE(WriteFileAtomically(path, std::string_view()));
    EXPECT_TRUE(FileExists(path));
    EXPECT_EQ(ReadFile(path), "");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"out.bmp"});
}

TEST(WriteFileAtomically, FailsWhenTheFolderIsAFile) {
    TempFolder folder;
    WriteFile(folder / "plain", "keep me");
    std::string error;
    // "plain" is a regular file, so nothing can be made below it, not even a temporary file.
    EXPECT_FALSE(WriteFileAtomically(folder / "plain/out.bmp", "data", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadFile(folder / "plain"), "keep me");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"plain"});
}

TEST(WriteFileAtomically, FailedRenameLeavesNoTemporaryFile) {
    TempFolder folder;
    // A file cannot be renamed over a directory. Whichever step refuses it, the folder must keep
    // its contents and no temporary file may stay beside it.
    std::filesystem::create_directory(folder / "target");
    WriteFile(folder / "target/inside", "x");
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(folder / "target", "data", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(DirectoryExists(folder / "target"));
    EXPECT_EQ(ReadFile(folder / "target/inside"), "x");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"target"});
}

// A full disk, simulated by a file-size limit: the write of the temporary
// file fails part way, and the old file must stay whole.
TEST(WriteFileAtomically, FailedWriteKeepsTheOldFile) {
    TempFolder folder;
    const std::string path = folder / "Mosaikon.ini";
    const std::string old = "[Setting]\r\nBmpSize=150\r\n";
    WriteFile(path, old);

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the limit raises SIGXFSZ, which would end the test program. Ignored, it lets
    // write() fail with EFBIG, so this must come before the limit is set.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Only the soft limit is lowered; the hard one stays, so the old value can be set again
    // without privileges. The 100000 bytes below run well over 4096.
    limited.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);

    const std::string big(100000, 'x');
    std::string error;
    // The result is kept and judged later, because the limit holds for the whole process,
    // including any report the test framework writes to a file.
    const bool written = WriteFileAtomically(path, big, &error);

    // The limit is lifted before the signal is given its old handling, so no write in between can
    // kill the process.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadFile(path), old);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"Mosaikon.ini"});
}

TEST(WriteFileAtomically, RejectsAPathWithoutAName) {
    TempFolder folder;
    EXPECT_FALSE(WriteFileAtomically("", "data"));
    // A path ending in a slash names the folder itself and leaves no name to create.
    EXPECT_FALSE(WriteFileAtomically(folder.Path() + "/", "data"));
    EXPECT_TRUE(folder.Entries().empty());
}

// What is at the path decides how it is written; nodes are made in the
// test's own folder, never taken from the system's /dev.
TEST(WriteFileAtomically, DevicesAreWrittenThroughAndTheirErrorsReported) {
    TempFolder folder;
    // On Linux this device number fails every write with ENOSPC, and the next one below accepts
    // and drops everything. Making such nodes needs privileges.
    ASSERT_EQ(::mknod((folder / "full").c_str(), S_IFCHR | 0666, ::makedev(1, 7)), 0);
    ASSERT_EQ(::mknod((folder / "null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0);
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(folder / "full", "BM data", &error));
    // The device's own error has to come through in the message, not a general one.
    EXPECT_NE(error.find(std::strerror(ENOSPC)), std::string::npos) << error;
    EXPECT_TRUE(WriteFileAtomically(folder / "null", "BM data", &error)) << error;
    for (const char* name : {"full", "null"}) {
        struct stat info;
        // lstat looks at the node itself. Replacing by rename would have left a regular file under
        // this name.
        ASSERT_EQ(::lstat((folder / name).c_str(), &info), 0);
        EXPECT_TRUE(S_ISCHR(info.st_mode)) << name << " was replaced";
    }
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"full", "null"}));
}

TEST(WriteFileAtomically, FifoIsWrittenThrough) {
    TempFolder folder;
    const std::string fifo = folder / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    // Opening a FIFO for reading normally waits for a writer, so the reader needs its own thread.
    std::thread reader([&] { received = ReadFile(fifo); });
    // More than a Linux pipe holds by default (64 KiB), so the writer has to go on after the
    // reader has drained a part.
    const std::string data(100000, 'q');
    EXPECT_TRUE(WriteFileAtomically(fifo, data));
    // The thread fills received, so it may be compared only after the join.
    reader.join();
    EXPECT_EQ(received, data);
    struct stat info;
    ASSERT_EQ(::lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"fifo"});
}

TEST(WriteFileAtomically, SocketAndDirectoryAreRefused) {
    TempFolder folder;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = folder / "socket";
    // Strictly less leaves room for the closing zero: copy() writes none, but address was zeroed
    // when it was made.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    // bind() is what creates the socket's node in the folder; nobody needs to listen for this
    // test.
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    std::filesystem::create_directory(folder / "dir");
    for (const char* name : {"socket", "dir"}) {
        SCOPED_TRACE(name);
        std::string error;
        EXPECT_FALSE(WriteFileAtomically(folder / name, "data", &error));
        EXPECT_FALSE(error.empty());
    }
    struct stat info;
    ASSERT_EQ(::lstat(socketPath.c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_TRUE(DirectoryExists(folder / "dir"));
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"dir", "socket"}));
    ::close(fd);
}

TEST(WriteFileAtomically, LinkIsFollowedAndStaysALink) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "real");
    WriteFile(folder / "real/target.bmp", "old");
    // A relative target counts from the link's own folder, not from the working directory. link2
    // leads over link to the file, so a whole chain must be followed.
    std::filesystem::create_symlink("real/target.bmp", folder / "link.bmp");
    std::filesystem::create_symlink("link.bmp", folder / "link2.bmp");
    // This link points, by an absolute path, to a file that does not exist yet; writing through it
    // creates the file there.
    std::filesystem::create_symlink(folder / "real/new.bmp", folder / "dangling.bmp");
    ASSERT_TRUE(WriteFileAtomically(folder / "link2.bmp", "new"));
    ASSERT_TRUE(WriteFileAtomically(folder / "dangling.bmp", "made"));
    EXPECT_EQ(ReadFile(folder / "real/target.bmp"), "new");
    EXPECT_EQ(ReadFile(folder / "real/new.bmp"), "made");
    for (const char* name : {"link.bmp", "link2.bmp", "dangling.bmp"})
        EXPECT_TRUE(std::filesystem::is_symlink(folder / name)) << name;
    // The folder of the real file is checked as well, since that is where a temporary file for a
    // rename could be left.
    EXPECT_EQ(EntriesOf(folder / "real"), (std::vector<std::string>{"new.bmp", "target.bmp"}));
}

TEST(WriteFileAtomically, ReplacedFileKeepsModeAndOwnerAndAReadOnlyOneIsRefused) {
    TempFolder folder;
    const std::string kept = folder / "kept.ini";
    WriteFile(kept, "old");
    ASSERT_EQ(::chmod(kept.c_str(), 0640), 0);
    // Only root may give a file away, so other users check the mode alone.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(kept.c_str(), 1234, 5678), 0);
    }
    ASSERT_TRUE(WriteFileAtomically(kept, "new"));
    struct stat info;
    ASSERT_EQ(::stat(kept.c_str(), &info), 0);
    // The mask drops the file-type bits and keeps the permissions with setuid, setgid and sticky.
    // A replacement made with default permissions would not show 0640.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(info.st_uid, 1234u);
        EXPECT_EQ(info.st_gid, 5678u);
    }
    EXPECT_EQ(ReadFile(kept), "new");

    const std::string readOnly = folder / "readonly.bmp";
    WriteFile(readOnly, "keep");
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    std::string error;
    // Root passes the kernel's permission check whatever the mode says, so for root the refusal
    // has to come from the helper looking at the mode.
    EXPECT_FALSE(WriteFileAtomically(readOnly, "replaced", &error)); // even for root
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
    EXPECT_EQ(ReadFile(readOnly), "keep");
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"kept.ini", "readonly.bmp"}));
}

TEST(StaleTempFiles, OnlyThoseOfWritersThatHaveEndedAreRemoved) {
    TempFolder folder;
    // a process that has ended: a child that exits at once
    const pid_t ended = ::fork();
    // _exit skips the exit handlers and the buffered output that the child copied from the test
    // program; exit() would run them twice.
    if (ended == 0) ::_exit(0);
    ASSERT_GT(ended, 0);
    ::waitpid(ended, nullptr, 0);
    // The child has been waited for, so its pid is free; an unreaped child would still count as
    // existing. The parent of the test program stands for a writer that is still running.
    const std::string dead = std::to_string(ended), alive = std::to_string(::getppid());
    // The pattern is a dot, the target's name, the writer's pid, eight characters and ".tmp". The
    // first two entries must stay the removable ones, as the list of survivors below is taken from
    // the third on.
    const std::vector<std::string> names = {
        "." + std::string("000001.bmp.") + dead + ".a1B2c3D4.tmp", // removed
        "." + std::string("mosaikon.log.") + dead + ".zzzzzzzz.tmp", // removed
        "." + std::string("000002.bmp.") + alive + ".a1B2c3D4.tmp", // its writer runs
        ".000003.bmp.a1B2c3D4.tmp", // no pid: not ours
        "000004.bmp",
        "notes.tmp",
    };
    for (const std::string& name : names) WriteFile(folder / name, "x");
    long pid = 0;
    // The pid is handed back through the pointer, read out of the file name.
    EXPECT_TRUE(IsStaleTempFileName(names[0], &pid));
    EXPECT_EQ(pid, ended);
    EXPECT_EQ(RemoveStaleTempFiles(folder.Path()), 2u);
    std::vector<std::string> left(names.begin() + 2, names.end());
    // Entries() gives the names in sorted order, so the expected list has to be sorted too.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(folder.Entries(), left);
}

TEST(WriteFileAtomically, NewFilesAppearWithoutATemporaryName) {
    TempFolder folder;
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(WriteFileAtomically(folder / (std::to_string(i) + ".bmp"), "data", nullptr,
                                        Durability::Deferred));
    ASSERT_TRUE(WriteFileAtomically(folder / "0.bmp", "again")); // the named way
    EXPECT_EQ(ReadFile(folder / "0.bmp"), "again");
    // Still 50: the second write to "0.bmp" replaced a file and left no extra name behind.
    EXPECT_EQ(folder.Entries().size(), 50u);
    struct stat info;
    ASSERT_EQ(::stat((folder / "1.bmp").c_str(), &info), 0);
    // The umask can be read only by setting it, so it is put to 0 for a moment and restored at
    // once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // With a umask of 022, for example, this is 0644. "1.bmp" is used because it was created and
    // never replaced.
    EXPECT_EQ(info.st_mode & 0777, 0666u & ~mask); // the ordinary mode of a new file
}

TEST(CreateUniqueTempFile, MakesDistinctEmptyFilesInTmpdir) {
    TempFolder folder;
    // Points TMPDIR at the test's folder, so the files made are counted below and go away with it.
    ScopedEnv tmpdir("TMPDIR", folder.Path().c_str());
    std::set<std::string> names;
    for (int i = 0; i < 50; ++i) {
        const std::string path = CreateUniqueTempFile("mkn", ".tmp");
        ASSERT_FALSE(path.empty());
        EXPECT_TRUE(FileExists(path));
        EXPECT_EQ(ReadFile(path), "");
        const std::filesystem::path p(path);
        // Compared as places on disk, not as text, because the same folder may be spelled in
        // different ways.
        EXPECT_TRUE(std::filesystem::equivalent(p.parent_path(), folder.Path()));
        const std::string name = p.filename().string();
        EXPECT_EQ(name.substr(0, 3), "mkn");
        EXPECT_EQ(name.substr(name.size() - 4), ".tmp");
        // Prefix and ending take 3 + 4 = 7 characters, so a longer name proves that there is a
        // part between them.
        EXPECT_GT(name.size(), 7u);
        names.insert(path);
    }
    // The set drops repeated paths, so 50 entries mean that no name came twice.
    EXPECT_EQ(names.size(), 50u);
    EXPECT_EQ(folder.Entries().size(), 50u);
}

TEST(CreateUniqueTempFile, DefaultsToTmpAndFailsInAMissingFolder) {
    {
        ScopedEnv tmpdir("TMPDIR", nullptr);
        const std::string path = CreateUniqueTempFile("mkn", ".bmp");
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(path.substr(0, 8), "/tmp/mkn");
        EXPECT_TRUE(FileExists(path));
        // This file lies in the real /tmp, outside any TempFolder, so the test has to remove it
        // itself.
        std::filesystem::remove(path);
    }
    TempFolder folder;
    ScopedEnv tmpdir("TMPDIR", (folder / "missing").c_str());
    // A TMPDIR that does not exist gives an empty path; there is no falling back to /tmp.
    EXPECT_EQ(CreateUniqueTempFile("mkn", ".tmp"), "");
}

TEST(FileQueries, TellFilesFromFolders) {
    TempFolder folder;
    WriteFile(folder / "file", "");
    std::filesystem::create_directory(folder / "dir");
    struct Case {
        std::string path;
        bool file;
        bool directory;
    };
    // "file/below" goes through a plain file as if it were a folder; that and the empty path are
    // neither file nor folder, not errors.
    const Case cases[] = {{folder / "file", true, false},
                          {folder / "dir", false, true},
                          {folder / "missing", false, false},
                          {folder / "file/below", false, false},
                          {"", false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(FileExists(c.path), c.file) << c.path;
        EXPECT_EQ(DirectoryExists(c.path), c.directory) << c.path;
    }
}

// The kernel's own file systems are told from those that hold documents.
TEST(FileQueries, TellTheKernelsPseudoFileSystems) {
    TempFolder folder;
    WriteFile(folder / "file", "");
    const struct {
        std::string path;
        bool pseudo;
    } cases[] = {
        {"/proc", true},          {"/proc/self/fd", true},     {"/sys", true}, {"/sys/kernel", true},
        {"/dev", true},           {"/dev/pts", true},          {"/", false},   {folder.Path(), false},
        {folder / "file", false}, {folder / "missing", false}, {"", false},
    };
    for (const auto& c : cases) {
        // Skipped only where true is expected: a missing path answers false, which would fail here
        // for no fault of the helper.
        if (c.pseudo && !DirectoryExists(c.path)) continue; // not mounted in this container
        EXPECT_EQ(IsOnPseudoFileSystem(c.path), c.pseudo) << c.path;
    }
}

TEST(ReadWholeFile, StopsAtItsLimit) {
    TempFolder folder;
    WriteFile(folder / "ten", "0123456789");
    // The limit is inclusive: ten bytes pass a limit of 10, and a limit of 9 refuses the file
    // whole; it is not cut short.
    EXPECT_EQ(ReadWholeFile(folder / "ten", 10), std::optional<std::string>("0123456789"));
    // Cleared first, so that EFBIG can only come from the call under test.
    errno = 0;
    EXPECT_FALSE(ReadWholeFile(folder / "ten", 9));
    EXPECT_EQ(errno, EFBIG);
    // an endless device of the test's own
    ASSERT_EQ(::mknod((folder / "zero").c_str(), S_IFCHR | 0666, ::makedev(1, 5)), 0);
    errno = 0;
    // The device never reports an end, so the read has to stop by counting, and a limit must hold
    // even when the caller gives none.
    EXPECT_FALSE(ReadWholeFile(folder / "zero"));
    EXPECT_EQ(errno, EFBIG);
}

TEST(CopyFileAtomically, ReplacesTheTargetAndLeavesItAloneOnFailure) {
    TempFolder folder;
    const std::string source = folder / "source";
    const std::string target = folder / "target.png";
    // several copy pieces, every byte value
    std::string image(200 * 1024 + 5, '\0');
    // 7 is odd, so every 256 bytes run through all byte values, and the shifted term changes the
    // pattern from one 4096-byte stretch to the next.
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i * 7 + (i >> 12));
    WriteFile(source, image);
    WriteFile(target, "old");

    EXPECT_TRUE(CopyFileAtomically(source, target));
    EXPECT_TRUE(SameBytes(ReadFile(target), image));
    // a folder that does not exist, a missing source: nothing changes
    std::string error;
    EXPECT_FALSE(CopyFileAtomically(source, folder / "no/such.png", &error));
    EXPECT_FALSE(error.empty());
    // Emptied so that the message of the first failure cannot pass for one from the second.
    error.clear();
    EXPECT_FALSE(CopyFileAtomically(folder / "none", target, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(CopyFileAtomically(source, folder.Path() + "/"));
    // Checked after all three failures: the target still has the good copy, not the "old" text or
    // a part of something.
    EXPECT_TRUE(SameBytes(ReadFile(target), image));
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"source", "target.png"}));
}

TEST(ReadWholeFile, ReadsEveryByteAndRefusesMoreThanTheLimit) {
    TempFolder folder;
    // The text begins with a zero byte, so the length 6 is needed; without it the string would be
    // empty.
    const std::string bytes("\0\x81\x40\r\n\x1a", 6);
    WriteFile(folder / "f", bytes);
    EXPECT_EQ(ReadWholeFile(folder / "f"), bytes);
    EXPECT_EQ(ReadWholeFile(folder / "f", bytes.size()), bytes);
    errno = 0;
    EXPECT_EQ(ReadWholeFile(folder / "f", bytes.size() - 1), std::nullopt);
    EXPECT_EQ(errno, EFBIG);
    errno = 0;
    EXPECT_EQ(ReadWholeFile(folder / "missing"), std::nullopt);
    EXPECT_EQ(errno, ENOENT);
    WriteFile(folder / "empty", "");
    // An empty file fits a limit of 0 and gives an empty string, which differs from nullopt, the
    // sign of failure.
    EXPECT_EQ(ReadWholeFile(folder / "empty", 0), std::string());
}

TEST(PathParts, SplitAndJoinAtTheSeparator) {
    struct Case {
        const char* path;
        const char* parent;
        const char* name;
    };
    // The edge cases are a file directly under the root, which keeps "/" as parent, a bare name,
    // whose parent is ".", and a closing slash, which gives an empty name.
    const Case cases[] = {{"/home/u/Mosaikon.ini", "/home/u", "Mosaikon.ini"},
                          {"/Mosaikon.ini", "/", "Mosaikon.ini"},
                          {"Mosaikon.ini", ".", "Mosaikon.ini"},
                          {"dir/", "dir", ""},
                          {"", ".", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ParentOf(c.path), c.parent);
        EXPECT_EQ(NameOf(c.path), c.name);
    }
    EXPECT_EQ(JoinPath("/a", "b.htm"), "/a/b.htm");
    EXPECT_EQ(JoinPath("/a/", "b.htm"), "/a/b.htm");
    // An empty folder is not taken as the current one: the result is a path from the root.
    EXPECT_EQ(JoinPath("", "b.htm"), "/b.htm");
}

TEST(FileQueries, MakeAndRemove) {
    TempFolder folder;
    EXPECT_TRUE(CreateDirectories(folder / "a/b/c"));
    EXPECT_TRUE(DirectoryExists(folder / "a/b/c"));
    // Writable means an existing folder; the checks below give false for a missing path and for a
    // plain file.
    EXPECT_TRUE(IsWritableDirectory(folder / "a/b/c"));
    EXPECT_FALSE(IsWritableDirectory(folder / "missing"));
    WriteFile(folder / "plain", "x");
    EXPECT_FALSE(CreateDirectories(folder / "plain/below"));
    EXPECT_FALSE(IsWritableDirectory(folder / "plain"));
    EXPECT_TRUE(RemoveFile(folder / "plain"));
    // The second removal finds nothing and says so, so a caller can tell the two cases apart.
    EXPECT_FALSE(RemoveFile(folder / "plain"));
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"a"});
    // /proc/self/exe is the kernel's link to the running program; the files are compared, not the
    // spelling of their paths.
    EXPECT_TRUE(std::filesystem::equivalent(ExecutablePath(), "/proc/self/exe"));
}

} // namespace

namespace {

// A folder like /tmp: everybody may write, only owners may delete.
constexpr mode_t SHARED_MODE = 01777;
// Plain numbers, for which no account has to exist. They differ from each other and from root,
// which runs the test.
constexpr uid_t STRANGER = 4321, FOLDER_OWNER = 4322;

// Who made each node decides whether it is followed or opened there; the
// owners are set with lchown, so this needs root (as CI runs).
TEST(WriteFileAtomically, InASharedFolderOnlyOurOwnOrTheOwnersLinksAndFifosAreUsed) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give nodes to other users";
    TempFolder folder;
    const std::string shared = folder / "shared", home = folder / "home";
    std::filesystem::create_directory(shared);
    std::filesystem::create_directory(home);
    // The folder gets an owner who is neither root nor the stranger, so that the owner's link is a
    // case apart from our own.
    ASSERT_EQ(::chown(shared.c_str(), FOLDER_OWNER, FOLDER_OWNER), 0);
    // Set by chmod, since the umask would take bits away from a mode given at creation.
    ASSERT_EQ(::chmod(shared.c_str(), SHARED_MODE), 0);
    WriteFile(home + "/.bashrc", "victim's");

    struct Case {
        const char* name;
        bool fifo;
        uid_t owner;
        bool used;
    };
    // Owner 0 is the test itself, as it runs as root. The two links that may be used are our own
    // and the one of the folder's owner.
    const Case cases[] = {
        {"stranger-link.bmp", false, STRANGER, false},
        {"own-link.bmp", false, 0, true},
        {"owner-link.bmp", false, FOLDER_OWNER, true},
        {"stranger.fifo", true, STRANGER, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string node = shared + "/" + c.name;
        const std::string target = home + "/.bashrc";
        if (c.fifo)
            ASSERT_EQ(::mkfifo(node.c_str(), 0666), 0);
        else
            ASSERT_EQ(::symlink(target.c_str(), node.c_str()), 0);
        // lchown changes the link; chown would follow it and give away the target file instead.
        ASSERT_EQ(::lchown(node.c_str(), c.owner, c.owner), 0);
        // Reset in each round, since a case that is used has overwritten the target with "BM log".
        WriteFile(target, "victim's");
        std::string error;
        EXPECT_EQ(WriteFileAtomically(node, "BM log", &error), c.used) << error;
        EXPECT_EQ(ReadFile(target), c.used ? "BM log" : "victim's");
        if (!c.used) {
            // The FIFO has no reader either, yet the message speaks of its owner, so ownership is
            // judged first.
            EXPECT_EQ(error, "cannot write " + node + ": it is a " + (c.fifo ? "FIFO" : "link") +
                                 " of another user in the shared folder " + shared);
        }
        struct stat info;
        ASSERT_EQ(::lstat(node.c_str(), &info), 0);
        EXPECT_TRUE(c.fifo ? S_ISFIFO(info.st_mode) : S_ISLNK(info.st_mode));
        ::unlink(node.c_str());
    }
    // Outside a shared folder a stranger's link is followed, as the kernel would.
    const std::string plain = folder / "plain-link.bmp";
    ASSERT_EQ(::symlink((home + "/.bashrc").c_str(), plain.c_str()), 0);
    // The same stranger's link as in the first case; only the folder around it differs, and with
    // it the outcome.
    ASSERT_EQ(::lchown(plain.c_str(), STRANGER, STRANGER), 0);
    EXPECT_TRUE(WriteFileAtomically(plain, "followed"));
    EXPECT_EQ(ReadFile(home + "/.bashrc"), "followed");
}

TEST(WriteFileAtomically, FifoWithoutAReaderIsAnErrorNotAWait) {
    TempFolder folder;
    const std::string fifo = folder / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string error;
    // A plain blocking open for writing would wait here for a reader and hang the test.
    EXPECT_FALSE(WriteFileAtomically(fifo, "data", &error));
    EXPECT_EQ(error, "cannot write " + fifo + ": no process reads this FIFO");
    // Reached through a link, the FIFO is named too.
    std::filesystem::create_symlink("fifo", folder / "link");
    EXPECT_FALSE(WriteFileAtomically(folder / "link", "data", &error));
    // The message names the path the caller gave and the FIFO it leads to, since the link alone
    // would not explain the failure.
    EXPECT_EQ(error, "cannot write " + (folder / "link") + ": no process reads the FIFO " + fifo);
    struct stat info;
    ASSERT_EQ(::lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST(WriteFileAtomically, RegularOnlyRefusesEveryOtherNodeAndTouchesNone) {
    TempFolder folder;
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    ASSERT_EQ(::mknod((folder / "null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0);
    std::filesystem::create_symlink("fifo", folder / "link-to-fifo");
    WriteFile(folder / "plain", "old");
    // The link is judged by what it leads to, so a link to a FIFO is refused like the FIFO. Nobody
    // reads that FIFO, but the message shows that its kind alone decided.
    for (const char* name : {"fifo", "null", "link-to-fifo"}) {
        SCOPED_TRACE(name);
        std::string error;
        EXPECT_FALSE(
            WriteFileAtomically(folder / name, "BM", &error, Durability::Deferred, Targets::RegularOnly));
        EXPECT_EQ(error, "cannot write " + (folder / name) + ": not a regular file");
    }
    EXPECT_TRUE(
        WriteFileAtomically(folder / "plain", "new", nullptr, Durability::Deferred, Targets::RegularOnly));
    // A name that does not exist yet is allowed too; the restriction concerns only what is already
    // there.
    EXPECT_TRUE(
        WriteFileAtomically(folder / "fresh", "new", nullptr, Durability::Deferred, Targets::RegularOnly));
    EXPECT_EQ(ReadFile(folder / "plain"), "new");
    struct stat info;
    ASSERT_EQ(::lstat((folder / "fifo").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    ASSERT_EQ(::lstat((folder / "null").c_str(), &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"fifo", "fresh", "link-to-fifo", "null", "plain"}));
}

// Names up to the limit (a kana is three bytes): replacing one goes through
// a temporary name, which must fit the limit too.
TEST(WriteFileAtomically, NamesUpToTheLimitAreCreatedAndReplaced) {
    TempFolder folder;
    std::string kana;
    // 85 kana of three bytes are 255 bytes, the longest name that common Linux file systems take.
    // The limit counts bytes, not characters.
    for (int i = 0; i < 85; ++i) kana += "\xE3\x81\x82"; // あ
    // The lengths are 236, 253, 254, 255 and 255 bytes. A temporary name built by adding a pid and
    // an ending to the whole name would be too long for these.
    const std::vector<std::string> names = {kana.substr(0, 236 - 4) + ".bmp", kana.substr(0, 249) + ".bmp",
                                            kana.substr(0, 252) + ".b", kana, std::string(255, 'x')};
    for (const std::string& name : names) {
        SCOPED_TRACE(name.size());
        ASSERT_LE(name.size(), 255u);
        const std::string path = folder / name;
        std::string error;
        ASSERT_TRUE(WriteFileAtomically(path, "first", &error)) << error;
        // The first write creates the file; this one finds it there and has to replace it, which
        // is the way that needs the temporary name.
        ASSERT_TRUE(WriteFileAtomically(path, "second", &error)) << error;
        EXPECT_EQ(ReadFile(path), "second");
    }
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(folder.Entries(), sorted); // no temporary file left
}

// Whatever goes wrong, the message names the file once, never the hidden
// temporary one (a file-size limit makes the write of the temporary fail).
TEST(WriteFileAtomically, ErrorsNameTheFileNotTheTemporaryOne) {
    TempFolder folder;
    const std::string path = folder / "picture.bmp";
    WriteFile(path, "old");
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // The signal is ignored before the limit is lowered, as in the test of the failed write above;
    // otherwise the write would end the process and give no error.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    std::string error;
    const bool written = WriteFileAtomically(path, std::string(10000, 'x'), &error);
    // Put back before anything is checked, so that neither the checks nor later tests run under
    // the small limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    // The whole message is compared, so a temporary name anywhere in it, or the path given twice,
    // would fail.
    EXPECT_EQ(error, "cannot write " + path + ": " + std::strerror(EFBIG));
    EXPECT_EQ(ReadFile(path), "old");
}

} // namespace
