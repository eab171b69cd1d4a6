// batch_floor OUTDIR COUNT BYTES THREADS [--plain]
//
// Writes COUNT files "000001.bmp"... of BYTES bytes into OUTDIR with THREADS
// threads, the way a batch run writes its files (a temporary file in the same
// folder renamed over the target, one syncfs at the end), or with --plain
// straight into the target. Prints the files per second.
#include <atomic>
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

bool WriteOne(const std::string& folder, unsigned long number, const std::vector<char>& data, bool plain) {
    char name[32];
    std::snprintf(name, sizeof name, "%.6lu.bmp", number);
    const std::string path = folder + "/" + name;
    const std::string target = plain ? path : folder + "/." + name + "." + std::to_string(getpid()) + ".tmp";
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | (plain ? O_TRUNC : O_EXCL) | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const bool ok = ::write(fd, data.data(), data.size()) == static_cast<ssize_t>(data.size());
    if (::close(fd) != 0 || !ok) return false;
    return plain || ::rename(target.c_str(), path.c_str()) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: batch_floor OUTDIR COUNT BYTES THREADS [--plain]\n");
        return 2;
    }
    const std::string folder = argv[1];
    const unsigned long count = std::strtoul(argv[2], nullptr, 10);
    const std::vector<char> data(std::strtoul(argv[3], nullptr, 10), '\x55');
    const int threads = std::max(1, std::atoi(argv[4]));
    const bool plain = argc > 5 && !std::strcmp(argv[5], "--plain");

    const auto start = std::chrono::steady_clock::now();
    std::atomic<unsigned long> next{1};
    std::atomic<unsigned long> failures{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            for (unsigned long n; (n = next++) <= count;)
                if (!WriteOne(folder, n, data, plain)) ++failures;
        });
    for (auto& t : pool) t.join();
    if (const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY); fd >= 0) {
        ::syncfs(fd);
        ::close(fd);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.1f\n", count / seconds);
    return failures ? 1 : 0;
}
