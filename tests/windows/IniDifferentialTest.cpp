// Our settings-file reader and writer (ProfileSettings, the code every
// platform uses) against the system's GetPrivateProfileIntA and
// WritePrivateProfileStringA, on hand-written files. Each case gives the same
// number and leaves the same bytes, or names the difference it expects; a
// difference that appears or goes away fails the test, so the table stays the
// record of how the two differ.

#include "platform/Settings.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <windows.h>
#undef GetProfileInt // the system's macro for GetProfileIntA, not our member

using platform::ProfileSettings;

namespace {

constexpr int DEFAULT = 77;

constexpr int SAME = -999999;

struct IniCase {
    const char* name;
    std::string content; // the file as written by hand; NO_FILE for none
    const char* section;
    const char* key;
    int value; // written after the read
    // Where the two differ: what each reads, and the bytes the system leaves
    // (ours follow the rules of ProfileSettings, checked on every platform).
    int ourNumber = SAME;
    int systemNumber = SAME;
    const char* systemBytes = nullptr;
    const char* why = "";
    int systemReadsOurs = SAME; // what the system reads from our file afterwards, where that differs
};

const std::string NO_FILE = "<none>";

// Why the writes differ: ours changes only the value (or adds one line) and
// keeps every other byte of the file as the user left it; the system reads the
// whole file and writes it out anew in its own layout (CR LF, no blanks around
// names, no blank lines, a line end after the last line).
#define LAYOUT "ours edits in place, the system rewrites the whole file in its own layout"

// clang-format off
const IniCase CASES[] = {
    {"plain", "[Setting]\r\nBmpSize=200\r\n", "Setting", "BmpSize", 300},
    {"new key", "[Setting]\r\nBmpSize=200\r\n", "Setting", "WinPosX", 5},
    {"new section", "[Other]\r\na=1\r\n", "Setting", "BmpSize", 5},
    {"no file", NO_FILE, "Setting", "BmpSize", 150},
    {"empty file", "", "Setting", "BmpSize", 150},
    {"section in other case", "[SETTING]\r\nBmpSize=200\r\n", "Setting", "BmpSize", 9},
    {"key in other case", "[Setting]\r\nbmpsize=200\r\n", "Setting", "BmpSize", 9},
    {"UTF-8 BOM", "\xEF\xBB\xBF[Setting]\r\nBmpSize=200\r\n", "Setting", "BmpSize", 5},
    {"trailing letters", "[Setting]\r\nBmpSize=12abc\r\n", "Setting", "BmpSize", 6},
    {"empty value", "[Setting]\r\nBmpSize=\r\n", "Setting", "BmpSize", 6},
    {"negative", "[Setting]\r\nWinPosX=-40\r\n", "Setting", "WinPosX", -41},
    {"plus sign", "[Setting]\r\nWinPosX=+40\r\n", "Setting", "WinPosX", 41},
    {"missing section", "[Other]\r\nBmpSize=200\r\n", "Setting", "BmpSize", 7},
    {"missing key", "[Setting]\r\nWinPosX=1\r\n", "Setting", "BmpSize", 7},
    {"duplicate keys", "[Setting]\r\nBmpSize=1\r\nBmpSize=2\r\n", "Setting", "BmpSize", 8},
    {"comment line", "[Setting]\r\n;BmpSize=5\r\nWinPosX=1\r\n", "Setting", "BmpSize", 9},
    {"key before any section", "BmpSize=5\r\n[Setting]\r\nWinPosX=1\r\n", "Setting", "BmpSize", 9},
    {"duplicate sections, new key", "[Setting]\r\nA=1\r\n[Other]\r\nA=3\r\n[Setting]\r\nB=2\r\n", "Setting", "C", 8},
    // Reads that differ. Ours gives the default for a value that is not a
    // plain decimal number in the range of int, so that a damaged file cannot
    // give a window of width 0 or a wrapped-around position.
    {"letters only", "[Setting]\r\nBmpSize=abc\r\n", "Setting", "BmpSize", 6, DEFAULT, 0, nullptr,
     "no digits: ours the default, the system 0"},
    {"hexadecimal", "[Setting]\r\nWinPosX=0x10\r\n", "Setting", "WinPosX", 16, 0, 16, nullptr,
     "the system reads a C prefix 0x; ours reads decimal only (the file is written with %d), so the leading 0"},
    {"too large", "[Setting]\r\nWinPosX=99999999999\r\n", "Setting", "WinPosX", 1, DEFAULT, 1215752191, nullptr,
     "the system wraps around modulo 2^32; ours gives the default"},
    {"quoted", "[Setting]\r\nWinPosX=\"12\"\r\n", "Setting", "WinPosX", 1, DEFAULT, 12, nullptr,
     "the system strips the double quotes around a value; ours sees no digits and gives the default"},
    {"duplicate sections", "[Setting]\r\nA=1\r\n[Other]\r\nA=3\r\n[Setting]\r\nBmpSize=2\r\n", "Setting", "BmpSize", 8,
     2, DEFAULT, "[Setting]\r\nA=1\r\nBmpSize=8\r\n[Other]\r\nA=3\r\n[Setting]\r\nBmpSize=2\r\n",
     "the system looks in the first section of a name only; ours in every section of that name, first key winning"},
    {"section without bracket", "[Setting\r\nBmpSize=4\r\n", "Setting", "BmpSize", 10,
     4, DEFAULT, "[Setting\r\nBmpSize=4\r\n[Setting]\r\nBmpSize=10\r\n",
     "the system skips a section line without its closing bracket; ours takes the name up to the line end"},
    // Writes that differ in layout only: both read the same before and after.
    {"LF only", "[Setting]\nBmpSize=200\nWinPosX=1\n", "Setting", "WinPosX", 2,
     SAME, SAME, "[Setting]\r\nBmpSize=200\r\nWinPosX=2\r\n", LAYOUT "; ours keeps LF"},
    {"LF only, new key", "[Setting]\nBmpSize=200\n", "Setting", "WinPosY", 2,
     SAME, SAME, "[Setting]\r\nBmpSize=200\r\nWinPosY=2\r\n", LAYOUT "; ours keeps LF"},
    {"no final line end", "[Setting]\r\nBmpSize=200", "Setting", "BmpSize", 3,
     SAME, SAME, "[Setting]\r\nBmpSize=3\r\n", LAYOUT "; ours adds no line end after the last line"},
    {"no final line end, new key", "[Setting]\r\nBmpSize=200", "Setting", "WinPosY", 3,
     SAME, SAME, "[Setting]\r\nBmpSize=200\r\nWinPosY=3\r\n", LAYOUT "; ours adds no line end after the last line"},
    {"spaces around", "  [ Setting ]  \r\n  BmpSize  =  200  \r\n", "Setting", "BmpSize", 4,
     SAME, SAME, "[Setting]\r\nBmpSize=4\r\n", LAYOUT "; ours keeps the blanks"},
    {"tab before value", "[Setting]\r\nBmpSize=\t200\r\n", "Setting", "BmpSize", 4,
     SAME, SAME, "[Setting]\r\nBmpSize=4\r\n", LAYOUT "; ours keeps the tab"},
    {"blank lines", "[Setting]\r\n\r\nWinPosX=1\r\n\r\n[Other]\r\n", "Setting", "BmpSize", 10,
     SAME, SAME, "[Setting]\r\nWinPosX=1\r\nBmpSize=10\r\n[Other]\r\n", LAYOUT "; ours keeps blank lines"},
    {"line without equals", "[Setting]\r\nBmpSize\r\nWinPosX=1\r\n", "Setting", "BmpSize", 10,
     SAME, SAME, "[Setting]\r\nBmpSize=10\r\nWinPosX=1\r\n",
     "both read the default; the system takes the bare name for an empty entry and fills it, ours leaves the "
     "line (no entry without '=') and adds one after the section's last line, which the system, stopping at the "
     "bare name, does not see",
     DEFAULT},
};
// clang-format on

std::string Read(const std::string& path) {
    const HANDLE file =
        ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return NO_FILE;
    std::string content;
    char buffer[4096];
    DWORD got = 0;
    while (::ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) content.append(buffer, got);
    ::CloseHandle(file);
    return content;
}

void Write(const std::string& path, const std::string& content) {
    if (content == NO_FILE) return;
    const HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    DWORD written = 0;
    ::WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    ::CloseHandle(file);
}

std::string Visible(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c < 0x20 || c >= 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else
            out += static_cast<char>(c);
    }
    return out;
}

void PrintTo(const IniCase& c, std::ostream* os) { *os << c.name; }

class IniDifferential : public testing::TestWithParam<IniCase> {
protected:
    TempFolder m_folder;
};

TEST_P(IniDifferential, AgreesWithTheSystemOrNamesTheDifference) {
    const IniCase& c = GetParam();
    // Two copies, one per implementation; distinct names so that no cache of
    // the system's profile functions links them.
    const std::string ours = m_folder.Path() + "\\ours.ini";
    const std::string system = m_folder.Path() + "\\system.ini";
    Write(ours, c.content);
    Write(system, c.content);

    ProfileSettings settings(ours);
    const int ourNumber = settings.GetProfileInt(c.section, c.key, DEFAULT);
    const int systemNumber =
        static_cast<int>(::GetPrivateProfileIntA(c.section, c.key, DEFAULT, system.c_str()));
    if (c.systemNumber == SAME) {
        EXPECT_EQ(ourNumber, systemNumber) << c.name << ": " << Visible(c.content);
    } else {
        EXPECT_EQ(ourNumber, c.ourNumber) << c.name << ": " << c.why;
        EXPECT_EQ(systemNumber, c.systemNumber) << c.name << ": " << c.why;
    }

    settings.WriteProfileInt(c.section, c.key, c.value);
    ::WritePrivateProfileStringA(c.section, c.key, std::to_string(c.value).c_str(), system.c_str());
    ::WritePrivateProfileStringA(nullptr, nullptr, nullptr, system.c_str()); // flush the system's cache
    const std::string ourBytes = Read(ours);
    const std::string systemBytes = Read(system);
    if (!c.systemBytes) {
        EXPECT_EQ(Visible(ourBytes), Visible(systemBytes)) << c.name << ": " << Visible(c.content);
    } else {
        EXPECT_EQ(Visible(systemBytes), Visible(c.systemBytes)) << c.name << ": " << c.why;
        EXPECT_NE(ourBytes, systemBytes) << c.name << ": the recorded difference is gone";
    }
    // Whatever the layout, the system reads our file as we do, and we read its.
    if (c.systemNumber == SAME) {
        EXPECT_EQ(static_cast<int>(::GetPrivateProfileIntA(c.section, c.key, DEFAULT, ours.c_str())),
                  c.systemReadsOurs == SAME ? c.value : c.systemReadsOurs)
            << c.name;
        EXPECT_EQ(ProfileSettings(system).GetProfileInt(c.section, c.key, DEFAULT), c.value) << c.name;
    }

    // And each reads back what it wrote.
    EXPECT_EQ(settings.GetProfileInt(c.section, c.key, DEFAULT), c.value) << c.name;
}

std::string CaseName(const testing::TestParamInfo<IniCase>& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Files, IniDifferential, testing::ValuesIn(CASES), CaseName);

} // namespace
