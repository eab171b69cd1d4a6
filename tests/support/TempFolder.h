// Files for tests: a fresh folder under TMPDIR for one test, removed with
// everything in it; whole-file reading and writing; environment variables.
#pragma once

#include <string>
#include <vector>

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_strPath; }
    std::string operator/(const std::string& name) const { return m_strPath + "/" + name; }
    // Names of the folder's entries, sorted.
    std::vector<std::string> Entries() const;

private:
    std::string m_strPath;
};

// Names of a folder's entries, sorted.
std::vector<std::string> EntriesOf(const std::string& folder);
// Throws when the file cannot be read, so a missing file never reads as empty.
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& content);

// Sets or unsets an environment variable for the lifetime of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_strName;
    bool m_bHadValue;
    std::string m_strOld;
};
