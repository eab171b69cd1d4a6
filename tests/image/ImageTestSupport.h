// Helpers shared by the image tests: a scratch folder, whole-file reads and
// writes, the independent readers (Pillow through bmp_reader.py, zbarimg),
// and how a batch outcome reads in a failure.
#pragma once

#include "app/BatchEngine.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace imagetest {

// Gives the image tests files on disk, outside tools run through the shell, and plain values to
// compare. RunCommand is the one way to a process: ReadWithPillow and DecodeBmp build a command
// line around paths passed through Quote and treat a nonzero exit as no result. ReadFile and
// WriteFile move whole files as raw bytes, and Le16 and Le32 take numbers out of such bytes.
inline const std::string READER_SCRIPT = std::string(MOSAIKON_IMAGE_TEST_DIR) + "/bmp_reader.py";

class TempDir {
public:
    TempDir() {
        // mkdtemp writes the final name over the X's in place, so the pattern must be a string
        // that can be changed.
        std::string pattern = (std::filesystem::temp_directory_path() / "mosaikon-image-XXXXXX").string();
        m_path = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempDir() {
        std::error_code ignored;
        // An empty path means mkdtemp failed and there is nothing to remove. The error_code
        // overload keeps a failed removal from throwing out of the destructor.
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
    }
    // Two copies would both delete the same folder.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

inline std::optional<std::string> ReadFile(const std::string& path) {
    // Opening a folder as a stream can succeed on Linux, so folders are turned away before the
    // open.
    if (std::filesystem::is_directory(path)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    // The temporary stream is closed at the end of the statement, so the bytes have left its
    // buffer before the caller goes on.
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string Quote(const std::string& s) {
    std::string q = "'";
    // A quote inside the text closes the string, adds an escaped quote and opens it again: a'b
    // becomes 'a'\''b'.
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

struct CommandResult {
    // Stays -1 when the command could not be started or did not exit by itself; real exit codes
    // are 0 to 255.
    int status = -1;
    std::string out;
};

// Runs a shell command and collects its standard output.
inline CommandResult RunCommand(const std::string& command) {
    CommandResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, got);
    // Closed only after the output is read to its end; pclose then waits for the command and gives
    // its status.
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// The picture of a BMP file as Pillow reads it: rows top first, 1 = black.
struct ReadBack {
    // -1 tells a failed read from a picture that was read.
    int width = -1, height = -1;
    std::vector<std::string> rows;
};

inline ReadBack ReadWithPillow(const std::string& bmpPath) {
    ReadBack back;
    const CommandResult r =
        RunCommand("/usr/bin/python3 " + Quote(READER_SCRIPT) + " pixels " + Quote(bmpPath));
    if (r.status != 0) return back;
    std::istringstream in(r.out);
    in >> back.width >> back.height;
    std::string row;
    while (in >> row) back.rows.push_back(row);
    return back;
}

// Pillow reads the BMP and enlarges it; zbarimg decodes the symbol's bytes
// without any charset conversion. Empty when either step fails.
inline std::optional<std::string> DecodeBmp(const std::string& bmpPath) {
    const std::string png = bmpPath + ".png";
    if (RunCommand("/usr/bin/python3 " + Quote(READER_SCRIPT) + " enlarge " + Quote(bmpPath) + " " +
                   Quote(png))
            .status != 0)
        return std::nullopt;
    CommandResult r = RunCommand("zbarimg --nodbus --raw -Sbinary -q " + Quote(png) + " 2>/dev/null");
    // Removed before the status is checked, so a failed decode leaves no picture behind either.
    std::remove(png.c_str());
    if (r.status != 0) return std::nullopt;
    return r.out;
}

inline uint32_t Le32(const std::string& b, size_t at) {
    // The casts to uint8_t keep bytes from 0x80 up from being sign-extended. The top byte is
    // widened to uint32_t first because shifting it by 24 as an int could reach the sign bit. The
    // caller makes sure that four bytes exist from at.
    return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
           static_cast<uint8_t>(b[at + 2]) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
inline uint32_t Le16(const std::string& b, size_t at) {
    return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8;
}

} // namespace imagetest

namespace app {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the enum's own
// namespace. A value without a case falls through to its number.
inline void PrintTo(BatchOutcome outcome, std::ostream* os) {
    switch (outcome) {
    case BatchOutcome::TextFileMissing: *os << "TextFileMissing"; return;
    case BatchOutcome::FolderMissing: *os << "FolderMissing"; return;
    case BatchOutcome::TextFileUnreadable: *os << "TextFileUnreadable"; return;
    case BatchOutcome::AllWritten: *os << "AllWritten"; return;
    case BatchOutcome::LinesLogged: *os << "LinesLogged"; return;
    case BatchOutcome::LogNotWritten: *os << "LogNotWritten"; return;
    case BatchOutcome::Stopped: *os << "Stopped"; return;
    case BatchOutcome::FolderGone: *os << "FolderGone"; return;
    }
    *os << "BatchOutcome(" << static_cast<int>(outcome) << ")";
}

} // namespace app
