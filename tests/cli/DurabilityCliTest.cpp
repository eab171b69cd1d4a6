// A written file reaches the disk before its name does: traced with strace,
// the descriptor of the data gets its fsync before the link or rename that
// gives the file its name, for a new file and for one replaced.
#include "tests/cli/CliRun.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace {

struct Trace {
    bool named = false; // a link or rename gave the target its name
    bool syncedFirst = false; // and the data it named had been synced by then
    std::string log;
};

// Follows descriptors through openat, fsync/fdatasync and close, and checks
// the one linked (from /proc/self/fd/N) or renamed (from its path) to target.
Trace TraceWrite(const std::string& target) {
    clitest::TempFile out;
    // (LeakSanitizer cannot run under a tracer.)
    const std::string command =
        "MOSAIKON_INI=/nonexistent ASAN_OPTIONS=detect_leaks=0 strace -f -qq -o " + clitest::Quote(out.path) +
        " -e trace=openat,open,creat,fsync,fdatasync,close,link,linkat,rename,renameat,"
        "renameat2 " +
        clitest::Quote(clitest::CliPath()) + " encode -o " + clitest::Quote(target) +
        " durable >/dev/null 2>&1";
    Trace trace;
    if (std::system(command.c_str()) != 0) return trace;
    trace.log = clitest::Slurp(out.path);
    const std::regex open(R"re(open(?:at)?\((?:AT_FDCWD, )?"([^"]*)".*\) = (\d+))re");
    const std::regex sync(R"re(f(?:data)?sync\((\d+)\) += 0)re");
    const std::regex close(R"re(close\((\d+)\))re");
    const std::regex link(R"re(linkat\(AT_FDCWD, "/proc/self/fd/(\d+)", AT_FDCWD, "([^"]*)".*\) = 0)re");
    const std::regex rename(
        R"re(rename(?:at2?)?\((?:AT_FDCWD, )?"([^"]*)", (?:AT_FDCWD, )?"([^"]*)".*\) = 0)re");
    std::map<int, std::string> openPath; // descriptor -> path opened
    std::map<int, bool> synced; // descriptor -> fsync since it was opened
    std::map<std::string, bool> pathSynced; // a closed file's path -> it was synced
    std::istringstream lines(trace.log);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_search(line, m, link)) {
            if (m[2] != target) continue;
            trace.named = true;
            trace.syncedFirst = synced[std::stoi(m[1])];
        } else if (std::regex_search(line, m, rename)) {
            if (m[2] != target) continue;
            trace.named = true;
            trace.syncedFirst = pathSynced[m[1]];
        } else if (std::regex_search(line, m, open)) {
            openPath[std::stoi(m[2])] = m[1];
            synced[std::stoi(m[2])] = false;
        } else if (std::regex_search(line, m, sync)) {
            synced[std::stoi(m[1])] = true;
        } else if (std::regex_search(line, m, close)) {
            const int fd = std::stoi(m[1]);
            if (openPath.count(fd)) pathSynced[openPath[fd]] = synced[fd];
        }
    }
    return trace;
}

TEST(DurabilityCli, DataIsSyncedBeforeItIsNamed) {
    TempFolder dir;
    const std::string target = dir.Path() + "/durable.bmp";
    for (const char* when : {"a new file", "a file replaced"}) {
        SCOPED_TRACE(when);
        const Trace trace = TraceWrite(target);
        ASSERT_TRUE(trace.named) << "no link or rename named " << target << ":\n" << trace.log;
        EXPECT_TRUE(trace.syncedFirst) << "named before its data was synced:\n" << trace.log;
    }
}

} // namespace
