// Temporary folders, whole-file reading and writing, and environment
// variables for the browser-menu tests.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

class TestFolder {
public:
    TestFolder()
    {
        std::string name = "/tmp/mosaikon-browsermenu-XXXXXX";
        if (!::mkdtemp(name.data()))
            throw std::runtime_error("mkdtemp failed");
        m_strPath = name;
    }
    ~TestFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(m_strPath, error);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::string& Path() const { return m_strPath; }
    std::string operator/(const std::string& name) const { return m_strPath + "/" + name; }

private:
    std::string m_strPath;
};

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

// Names of a folder's entries, sorted.
inline std::vector<std::string> EntriesOf(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline std::string Fixture(const std::string& name)
{
    return ReadFile(std::string(MOSAIKON_TEST_DATA) + "/browsermenu/" + name);
}

class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_strName(name)
    {
        const char* old = std::getenv(name);
        m_bHadValue = old != nullptr;
        if (old)
            m_strOld = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_bHadValue)
            ::setenv(m_strName.c_str(), m_strOld.c_str(), 1);
        else
            ::unsetenv(m_strName.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_strName;
    bool m_bHadValue;
    std::string m_strOld;
};
