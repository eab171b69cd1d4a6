// Local users made for one test (root only, as CI runs): another user of the
// same machine, planting files in a shared folder or running our programs.
// They are removed when the object goes, whatever the test's outcome.
#pragma once

#include <sys/types.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <string>
#include <unistd.h>
#include <vector>

class TestUsers {
public:
    TestUsers() = default;
    ~TestUsers() {
        for (const std::string& user : m_users) Retried("userdel " + user);
    }
    TestUsers(const TestUsers&) = delete;
    TestUsers& operator=(const TestUsers&) = delete;

    static bool CanMakeUsers() { return ::geteuid() == 0; }

    // A new user without a home of its own; its name, or "" when it could not be made.
    std::string Add(const std::string& prefix) {
        const std::string name = prefix + std::to_string(::getpid()) + "x" + std::to_string(m_users.size());
        if (!Retried("useradd -M -d /nonexistent -s /usr/sbin/nologin " + name)) return {};
        m_users.push_back(name);
        return name;
    }
    static uid_t UidOf(const std::string& user) {
        const passwd* entry = ::getpwnam(user.c_str());
        return entry ? entry->pw_uid : static_cast<uid_t>(-1);
    }
    // The command line that runs command (a shell command) as user, with the
    // environment given ("NAME=value ...") and nothing else of ours.
    static std::string As(const std::string& user, const std::string& environment,
                          const std::string& command) {
        return "setpriv --reuid=" + user + " --regid=" + user + " --clear-groups env -i PATH=/usr/bin:/bin " +
               environment + " sh -c " + Quote(command);
    }
    // A copy of a program of ours in folder, which the other users can reach:
    // the build tree itself may lie below a folder that only root may enter
    // (a clone in /root). The copy's path, or "" when it could not be made.
    static std::string CopyProgramInto(const std::string& program, const std::string& folder) {
        const std::filesystem::path copy =
            std::filesystem::path(folder) / std::filesystem::path(program).filename();
        std::error_code error;
        std::filesystem::copy_file(program, copy, std::filesystem::copy_options::overwrite_existing, error);
        if (error) return {};
        std::filesystem::permissions(copy, std::filesystem::perms(0755), error);
        return error ? std::string() : copy.string();
    }
    static std::string Quote(const std::string& word) {
        std::string q = "'";
        for (char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return q + "'";
    }
    static int Shell(const std::string& command) {
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    // Tests running side by side may hold the password file's lock a moment.
    static bool Retried(const std::string& command) {
        for (int attempt = 0; attempt < 50; ++attempt) {
            if (Shell(command + " >/dev/null 2>&1") == 0) return true;
            ::usleep(100 * 1000);
        }
        return false;
    }

    std::vector<std::string> m_users;
};
