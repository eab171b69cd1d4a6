// Runs the built mosaikon-cli with arguments and captures what it writes.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace clitest {

struct Result {
    int status = -1; // exit code
    std::string out; // standard output, raw bytes
    std::string err; // standard error
};

inline std::string Quote(const std::string& word) {
    std::string q = "'";
    for (char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The program under test: this build's, or the one MOSAIKON_CLI names (the
// Windows build's .exe behind a Wine wrapper, for one).
inline std::string CliPath() {
    if (const char* other = std::getenv("MOSAIKON_CLI"); other && *other) return other;
    return MOSAIKON_BIN_DIR "/mosaikon-cli";
}

inline std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A temporary file that is removed at the end of the test.
struct TempFile {
    std::string path;
    explicit TempFile(const std::string& content = "") {
        char name[] = "/tmp/mosaikon_cli_test_XXXXXX";
        const int fd = mkstemp(name);
        if (fd >= 0) close(fd);
        path = name;
        std::ofstream(path, std::ios::binary) << content;
    }
    ~TempFile() { std::remove(path.c_str()); }
};

// "mosaikon-cli ARGS..." with standard input from stdinPath and, when given,
// MOSAIKON_INI pointing at settingsPath.
inline Result RunCli(const std::vector<std::string>& args, const std::string& stdinPath = "/dev/null",
                     const std::string& settingsPath = "/nonexistent/Mosaikon.ini") {
    TempFile err;
    std::string command = "MOSAIKON_INI=" + Quote(settingsPath) + " " + Quote(CliPath());
    for (const auto& a : args) command += " " + Quote(a);
    command += " <" + Quote(stdinPath) + " 2>" + Quote(err.path);
    Result r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) r.out.append(buf, n);
    const int status = pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = Slurp(err.path);
    return r;
}

} // namespace clitest
