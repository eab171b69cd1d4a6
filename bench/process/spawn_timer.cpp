// spawn_timer ROUNDS NAME -- CMD [ARGS...] [--- NAME -- CMD [ARGS...]]...
//
// Runs every command once per round, in turn, for ROUNDS rounds, each as a
// fresh process (posix_spawn, standard output to /dev/null) timed from the
// spawn to the end of the wait, and prints per command the median, the first
// and third quartile of that wall time and the median of the CPU time (user +
// system, from the child's resource usage), in microseconds, tab-separated. The commands of one round run back to
// back, so they see the same machine load. A command that fails stops the run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct Command {
    std::string name;
    std::vector<char*> argv;
    std::vector<double> micros;
    std::vector<double> cpuMicros;
};

double Micros(const timeval& t) { return t.tv_sec * 1e6 + t.tv_usec; }

double Quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    const double pos = q * (v.size() - 1);
    const size_t lo = static_cast<size_t>(pos);
    const size_t hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (v[hi] - v[lo]) * (pos - lo);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: spawn_timer ROUNDS NAME -- CMD [ARGS...] [--- NAME -- CMD ...]...\n");
        return 2;
    }
    const int rounds = std::atoi(argv[1]);
    std::vector<Command> commands;
    for (int i = 2; i < argc;) {
        Command c;
        c.name = argv[i++];
        if (i >= argc || std::strcmp(argv[i], "--") != 0) {
            std::fprintf(stderr, "spawn_timer: expected -- after %s\n", c.name.c_str());
            return 2;
        }
        ++i;
        while (i < argc && std::strcmp(argv[i], "---") != 0) c.argv.push_back(argv[i++]);
        if (i < argc) ++i;
        c.argv.push_back(nullptr);
        commands.push_back(std::move(c));
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    for (int r = 0; r < rounds; ++r)
        for (auto& c : commands) {
            const auto start = std::chrono::steady_clock::now();
            pid_t pid;
            if (posix_spawnp(&pid, c.argv[0], &actions, nullptr, c.argv.data(), environ) != 0) {
                std::fprintf(stderr, "spawn_timer: cannot start %s\n", c.argv[0]);
                return 1;
            }
            int status = 0;
            rusage usage{};
            while (wait4(pid, &status, 0, &usage) < 0) {}
            const auto end = std::chrono::steady_clock::now();
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                std::fprintf(stderr, "spawn_timer: %s failed\n", c.name.c_str());
                return 1;
            }
            c.micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
            c.cpuMicros.push_back(Micros(usage.ru_utime) + Micros(usage.ru_stime));
        }
    for (const auto& c : commands)
        std::printf("%s\t%.1f\t%.1f\t%.1f\t%.1f\n", c.name.c_str(), Quantile(c.micros, 0.5),
                    Quantile(c.micros, 0.25), Quantile(c.micros, 0.75), Quantile(c.cpuMicros, 0.5));
    return 0;
}
