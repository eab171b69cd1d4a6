#include "tests/support/TempFolder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#ifdef _WIN32
#include <cstring>
#include <random>
#include <stdlib.h>
#include <windows.h>

namespace {
// The Windows C runtime has neither mkdtemp nor setenv.
char* mkdtemp(char* pattern) {
    // The six last characters are replaced in this copy; the caller's pattern changes only once a
    // folder exists under the new name.
    std::string name(pattern);
    static std::mt19937 generator{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        for (std::size_t i = name.size() - 6; i < name.size(); ++i)
            name[i] = "abcdefghijklmnopqrstuvwxyz0123456789"[generator() % 36];
        std::error_code error;
        // False without an error means that the name is taken, so another is tried; a real error
        // ends the search at once.
        if (std::filesystem::create_directory(name, error)) {
            name.copy(pattern, name.size());
            return pattern;
        }
        if (error) return nullptr;
    }
    return nullptr;
}
// The environment as the program reads it: UTF-8 values through the wide calls.
std::wstring Wide(const char* utf8) {
    // UTF-8 text never has fewer bytes than UTF-16 units, so its length plus the zero is always
    // room enough. The length of -1 below makes the call convert the zero too, hence length - 1.
    std::wstring wide(std::strlen(utf8) + 1, L'\0');
    const int length =
        ::MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide.data(), static_cast<int>(wide.size()));
    wide.resize(length > 0 ? static_cast<std::size_t>(length - 1) : 0);
    return wide;
}
// Sets both the process environment and the C runtime's own copy, which getenv reads. The third
// argument is ignored: an existing value is always replaced.
int setenv(const char* name, const char* value, int) {
    ::SetEnvironmentVariableW(Wide(name).c_str(), Wide(value).c_str());
    return _wputenv_s(Wide(name).c_str(), Wide(value).c_str());
}
int unsetenv(const char* name) {
    ::SetEnvironmentVariableW(Wide(name).c_str(), nullptr);
    // For the C runtime an empty value means removal.
    return _wputenv_s(Wide(name).c_str(), L"");
}
std::string TempPattern() {
    return (std::filesystem::temp_directory_path() / "mosaikon-test-XXXXXX").string();
}
} // namespace
#else
namespace {
// under TMPDIR, which every test process points at a folder of its own
std::string TempPattern() {
    return (std::filesystem::temp_directory_path() / "mosaikon-test-XXXXXX").string();
}
} // namespace
#endif

TempFolder::TempFolder() {
    std::string name = TempPattern();
    if (!::mkdtemp(name.data())) throw std::runtime_error("mkdtemp failed");
    m_strPath = name;
}

TempFolder::~TempFolder() {
    // With an error code remove_all does not throw for a file it cannot delete, which in a
    // destructor would end the program.
    std::error_code error;
    std::filesystem::remove_all(m_strPath, error);
}

std::vector<std::string> TempFolder::Entries() const { return EntriesOf(m_strPath); }

std::vector<std::string> EntriesOf(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::u8string name = entry.path().filename().u8string(); // UTF-8 on Windows too
        names.emplace_back(name.begin(), name.end());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : m_strName(name) {
    const char* old = std::getenv(name);
    m_bHadValue = old != nullptr;
    // Copied before the change below, since the pointer from getenv may not outlive it.
    if (old) m_strOld = old;
    if (value)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
    // The flag tells a variable that was unset from one that was empty; m_strOld is empty for
    // both.
    if (m_bHadValue)
        ::setenv(m_strName.c_str(), m_strOld.c_str(), 1);
    else
        ::unsetenv(m_strName.c_str());
}
