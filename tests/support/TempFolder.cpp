#include "tests/support/TempFolder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#ifdef _WIN32
#include <random>
#include <stdlib.h>

namespace {
// The Windows C runtime has neither mkdtemp nor setenv.
char* mkdtemp(char* pattern) {
    std::string name(pattern);
    static std::mt19937 generator{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        for (std::size_t i = name.size() - 6; i < name.size(); ++i)
            name[i] = "abcdefghijklmnopqrstuvwxyz0123456789"[generator() % 36];
        std::error_code error;
        if (std::filesystem::create_directory(name, error)) {
            name.copy(pattern, name.size());
            return pattern;
        }
        if (error) return nullptr;
    }
    return nullptr;
}
int setenv(const char* name, const char* value, int) { return _putenv_s(name, value); }
int unsetenv(const char* name) { return _putenv_s(name, ""); }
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
    std::error_code error;
    std::filesystem::remove_all(m_strPath, error);
}

std::vector<std::string> TempFolder::Entries() const { return EntriesOf(m_strPath); }

std::vector<std::string> EntriesOf(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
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
    if (old) m_strOld = old;
    if (value)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
    if (m_bHadValue)
        ::setenv(m_strName.c_str(), m_strOld.c_str(), 1);
    else
        ::unsetenv(m_strName.c_str());
}
