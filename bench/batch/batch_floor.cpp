// batch_floor OUTDIR COUNT BYTES THREADS MODE
//
// Writes COUNT files "000001.bmp"... of BYTES bytes into OUTDIR with THREADS
// threads and one syncfs at the end, the way a batch run writes its files but
// with no encoding, and prints the files per second. MODE:
//   plain    create (or truncate) the file under its name and write it
//   rename   write a temporary file in the same folder, rename it over the name
//   tmpfile  write an unnamed file (O_TMPFILE) and give it its name with
//            linkat; where the name exists, link it under a temporary name and
//            rename that over the name
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

enum class Mode { Plain, Rename, TmpFile };

bool WriteAll(int fd, const std::vector<char>& data) {
    return ::write(fd, data.data(), data.size()) == static_cast<ssize_t>(data.size());
}

std::string TempName(const std::string& folder, const char* name, unsigned long number) {
    return folder + "/." + name + "." + std::to_string(getpid()) + "." + std::to_string(number) + ".tmp";
}

bool WriteOne(const std::string& folder, unsigned long number, const std::vector<char>& data, Mode mode) {
    char name[32];
    std::snprintf(name, sizeof name, "%.6lu.bmp", number);
    const std::string path = folder + "/" + name;
    if (mode == Mode::Plain) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0) return false;
        const bool ok = WriteAll(fd, data);
        return ::close(fd) == 0 && ok;
    }
    if (mode == Mode::Rename) {
        const std::string temp = TempName(folder, name, number);
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) return false;
        const bool ok = WriteAll(fd, data);
        if (::close(fd) != 0 || !ok) return false;
        return ::rename(temp.c_str(), path.c_str()) == 0;
    }
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, data);
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (ok && ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        ok = errno == EEXIST;
        const std::string temp = TempName(folder, name, number);
        ok = ok && ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0 &&
             ::rename(temp.c_str(), path.c_str()) == 0;
    }
    return ::close(fd) == 0 && ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: batch_floor OUTDIR COUNT BYTES THREADS plain|rename|tmpfile\n");
        return 2;
    }
    const std::string folder = argv[1];
    const unsigned long count = std::strtoul(argv[2], nullptr, 10);
    const std::vector<char> data(std::strtoul(argv[3], nullptr, 10), '\x55');
    const int threads = std::max(1, std::atoi(argv[4]));
    const std::string modeName = argv[5];
    const Mode mode = modeName == "plain" ? Mode::Plain : modeName == "rename" ? Mode::Rename : Mode::TmpFile;
    if (modeName != "plain" && modeName != "rename" && modeName != "tmpfile") {
        std::fprintf(stderr, "batch_floor: unknown mode %s\n", argv[5]);
        return 2;
    }

    const auto start = std::chrono::steady_clock::now();
    std::atomic<unsigned long> next{1};
    std::atomic<unsigned long> failures{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            for (unsigned long n; (n = next++) <= count;)
                if (!WriteOne(folder, n, data, mode)) ++failures;
        });
    for (auto& t : pool) t.join();
    if (const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY); fd >= 0) {
        ::syncfs(fd);
        ::close(fd);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (failures) {
        std::fprintf(stderr, "batch_floor: %lu of %lu files failed (%s)\n", failures.load(), count,
                     std::strerror(errno));
        return 1;
    }
    std::printf("%.1f\n", count / seconds);
    return 0;
}
