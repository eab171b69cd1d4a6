#include "tests/support/TestIsolation.h"

#include <cstdlib>
#include <filesystem>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace testisolation {
namespace {

#ifdef _WIN32
// The Windows tests run under Wine in a prefix of their own.
class ProcessFolderOwner {
public:
    const std::string& Path() const { return m_strPath; }

private:
    std::string m_strPath;
};
#else
class ProcessFolderOwner {
public:
    ProcessFolderOwner() : m_nOwner(::getpid()) {
        std::error_code error;
        std::string pattern = (std::filesystem::temp_directory_path(error) / "mosaikon-run-XXXXXX").string();
        if (error || !::mkdtemp(pattern.data())) return;
        m_strPath = pattern;
        // Others may pass through (a test connects as another user to a
        // socket in a folder it opened for that), but not list it.
        ::chmod(m_strPath.c_str(), 0711);
        const std::string runtime = m_strPath + "/runtime";
        const std::string config = m_strPath + "/config";
        ::mkdir(runtime.c_str(), 0700);
        ::chmod(runtime.c_str(), 0700); // whatever the umask took away
        ::mkdir(config.c_str(), 0700);
        ::setenv("TMPDIR", m_strPath.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        // and a file a test writes by a relative name lands there too
        const std::string work = m_strPath + "/work";
        if (::mkdir(work.c_str(), 0700) == 0) m_bInWork = ::chdir(work.c_str()) == 0;
    }
    ~ProcessFolderOwner() {
        // A forked child that returns through exit() must not take the
        // folder away from its parent.
        if (m_strPath.empty() || ::getpid() != m_nOwner) return;
        std::error_code error;
        if (m_bInWork) std::filesystem::current_path("/", error);
        std::filesystem::remove_all(m_strPath, error);
    }
    const std::string& Path() const { return m_strPath; }

private:
    pid_t m_nOwner;
    std::string m_strPath;
    bool m_bInWork = false; // the working directory is the folder's "work"
};

#endif

ProcessFolderOwner& Owner() {
    static ProcessFolderOwner owner;
    return owner;
}

// Made before main(), so that nothing the test starts sees the real folders.
[[maybe_unused]] const bool MADE_BEFORE_MAIN = !Owner().Path().empty();

} // namespace

const std::string& ProcessFolder() { return Owner().Path(); }

} // namespace testisolation
