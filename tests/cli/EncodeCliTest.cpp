// mosaikon-cli encode: the symbol it prints or writes is read back by the
// independent readers; failures and usage errors have their exit codes.
#include "tests/cli/CliRun.h"
#include "tests/support/QrReaders.h"
#include "tests/support/QrReference.h"
#include "tests/support/ReaderExpectations.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>

namespace {

using clitest::RunCli;
using clitest::TempFile;
using qroracle::ExpectBothReaders;
using qroracle::GrayImage;
using qroracle::MatrixToImage;
using qroracle::ModuleMatrix;

// Parses "-t matrix": exactly size lines of size characters '0' / '1'.
std::optional<ModuleMatrix> ParseMatrix(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    std::vector<std::string> rows;
    while (std::getline(in, line)) rows.push_back(line);
    if (rows.empty() || text.back() != '\n') return std::nullopt;
    ModuleMatrix m(static_cast<int>(rows.size()));
    for (int y = 0; y < m.size; ++y) {
        if (static_cast<int>(rows[y].size()) != m.size) return std::nullopt;
        for (int x = 0; x < m.size; ++x) {
            if (rows[y][x] != '0' && rows[y][x] != '1') return std::nullopt;
            m.set(x, y, rows[y][x] == '1');
        }
    }
    return m;
}

// A 1-bit bottom-up BMP as written by the suite, read independently of it.
std::optional<GrayImage> ReadMonoBmp(const std::string& file) {
    auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(static_cast<uint8_t>(file[at]) |
                                     static_cast<uint8_t>(file[at + 1]) << 8 |
                                     static_cast<uint8_t>(file[at + 2]) << 16 |
                                     static_cast<uint32_t>(static_cast<uint8_t>(file[at + 3])) << 24);
    };
    if (file.size() < 62 || file[0] != 'B' || file[1] != 'M') return std::nullopt;
    const int w = static_cast<int>(u32(18)), h = static_cast<int>(u32(22));
    const size_t stride = (static_cast<size_t>(w) + 31) / 32 * 4;
    if (file.size() != 62 + stride * h) return std::nullopt;
    GrayImage img;
    img.width = w;
    img.height = h;
    img.pixels.assign(static_cast<size_t>(w) * h, 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto byte = static_cast<uint8_t>(file[62 + (h - 1 - y) * stride + x / 8]);
            if (!((byte >> (7 - x % 8)) & 1)) img.pixels[static_cast<size_t>(y) * w + x] = 0; // 0 = black
        }
    return img;
}

TEST(EncodeCli, MatrixOutputIsTheSymbolOfTheCp932Text) {
    struct Case {
        std::vector<std::string> args;
        std::string bytes; // what the symbol must hold
        int size;
    } cases[] = {
        {{"A"}, "A", 21},
        {{"-l", "Q", "HELLO WORLD"}, "HELLO WORLD", 21},
        {{"-l", "H", "HELLO WORLD"}, "HELLO WORLD", 25},
        {{"-v", "5", "A"}, "A", 37},
        {{"-m", "6", "12345"}, "12345", 21},
        // UTF-8 on the command line becomes CP932 ...
        {{"こんにちは"}, "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD", 21},
        // ... unless CP932 lacks a character: then the UTF-8 bytes stay
        {{"A€"}, "A\xE2\x82\xAC", 21},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        auto args = c.args;
        args.insert(args.begin(), {"encode", "-t", "matrix"});
        const auto r = RunCli(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const auto matrix = ParseMatrix(r.out);
        ASSERT_TRUE(matrix.has_value()) << r.out;
        EXPECT_EQ(matrix->size, c.size);
        ExpectBothReaders(MatrixToImage(*matrix, 4), c.bytes);
    }
}

TEST(EncodeCli, ForcedMaskAndLevelStandInTheFormatInformation) {
    const auto r = RunCli({"encode", "-t", "matrix", "-l", "Q", "-m", "5", "MOSAIKON"});
    ASSERT_EQ(r.status, 0);
    const auto info = qroracle::ReadFormatInfo(*ParseMatrix(r.out));
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->level, qroracle::LEVEL_Q);
    EXPECT_EQ(info->mask, 5);
}

TEST(EncodeCli, RawInputAndBmpFile) {
    const std::string bytes("\x8A\xBF\x00\x8E\x9A"
                            "AB\xFF",
                            8);
    TempFile input(bytes), output;
    const auto r = RunCli({"encode", "-i", input.path, "-o", output.path, "-s", "150"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    const std::string file = clitest::Slurp(output.path);
    EXPECT_EQ(file.size(), 3062u);
    const auto image = ReadMonoBmp(file);
    ASSERT_TRUE(image.has_value());
    ExpectBothReaders(*image, bytes);

    // standard input, and the pixel size from the settings file
    TempFile settings("[Setting]\r\nBmpSize=32\r\n");
    const auto fromStdin = RunCli({"encode", "-i", "-", "-o", output.path}, input.path, settings.path);
    ASSERT_EQ(fromStdin.status, 0) << fromStdin.err;
    EXPECT_EQ(clitest::Slurp(output.path).size(), 190u);

    // a settings file named relative to the current directory
    TempFile settings33("[Setting]\r\nBmpSize=33\r\n");
    const std::string relative = std::filesystem::relative(settings33.path).string();
    ASSERT_NE(relative.front(), '/');
    const auto fromRelative = RunCli({"encode", "-o", output.path, "abc"}, "/dev/null", relative);
    ASSERT_EQ(fromRelative.status, 0) << fromRelative.err;
    EXPECT_EQ(clitest::Slurp(output.path).size(), 326u);
}

// -o names what it writes: a device is written through and its error
// reported, never replaced by a regular file (the nodes are the test's own).
TEST(EncodeCli, OutputToADeviceIsWrittenThrough) {
    TempFolder folder;
    ASSERT_EQ(::mknod((folder / "full").c_str(), S_IFCHR | 0666, ::makedev(1, 7)), 0);
    ASSERT_EQ(::mknod((folder / "null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0);
    const auto full = RunCli({"encode", "-o", folder / "full", "abc"});
    EXPECT_EQ(full.status, 1);
    EXPECT_NE(full.err.find(std::strerror(ENOSPC)), std::string::npos) << full.err;
    EXPECT_EQ(std::count(full.err.begin(), full.err.end(), '\n'), 1) << full.err;
    const auto null = RunCli({"encode", "-o", folder / "null", "abc"});
    EXPECT_EQ(null.status, 0) << null.err;
    for (const char* name : {"full", "null"}) {
        struct stat info;
        ASSERT_EQ(::lstat((folder / name).c_str(), &info), 0);
        EXPECT_TRUE(S_ISCHR(info.st_mode)) << name << " was replaced";
    }
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"full", "null"}));
}

// -o FIFO: written when someone reads it, an error (not a wait) when nobody does.
TEST(EncodeCli, OutputToAFifoNeedsAReader) {
    TempFolder folder;
    const std::string fifo = folder / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto alone = RunCli({"encode", "-o", fifo, "abc"});
    EXPECT_EQ(alone.status, 1);
    EXPECT_EQ(alone.err, "mosaikon-cli encode: cannot write " + fifo + ": no process reads this FIFO\n");

    std::string received;
    std::thread reader([&] { received = ReadFile(fifo); });
    const auto read = RunCli({"encode", "-o", fifo, "abc"});
    reader.join();
    EXPECT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(received.substr(0, 2), "BM");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"fifo"});
}

// About 80 kana fill a name; such a file can be written and replaced, and the
// symbol in it reads back.
TEST(EncodeCli, OutputNameAtTheLimitIsReplaced) {
    TempFolder folder;
    std::string name;
    for (int i = 0; i < 83; ++i) name += "\xE3\x82\xAB"; // カ
    name += ".bmp"; // 253 bytes
    const std::string path = folder / name;
    for (const char* text : {"first", "second"}) {
        const auto r = RunCli({"encode", "-o", path, text});
        ASSERT_EQ(r.status, 0) << r.err;
    }
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{name});
    EXPECT_EQ(clitest::Slurp(path).substr(0, 2), "BM");
}

TEST(EncodeCli, FailuresExitOneWithOneLine) {
    TempFile empty;
    const std::string tooLong(2954, 'a');
    const std::vector<std::vector<std::string>> cases = {
        {"encode", ""},
        {"encode", "-i", empty.path},
        {"encode", tooLong},
        {"encode", "-l", "H", std::string(1300, 'a')},
        {"encode", "--strict", "-v", "1", std::string(40, 'x')},
        {"encode", "-i", "/nonexistent/input"},
        {"encode", "-o", "/etc/passwd/x.bmp", "A"}, // parent is a regular file
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        const auto r = RunCli(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    // growing is the default: the same request without --strict succeeds
    EXPECT_EQ(RunCli({"encode", "-t", "matrix", "-v", "1", std::string(40, 'x')}).status, 0);
}

TEST(EncodeCli, UsageErrorsExitTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {"encode"},
        {"encode", "-l", "X", "A"},
        {"encode", "-v", "41", "A"},
        {"encode", "-m", "8", "A"},
        {"encode", "-s", "301", "-o", "/tmp/x.bmp", "A"},
        {"encode", "-t", "bmp", "A"},
        {"encode", "-t", "png", "A"},
        {"encode", "A", "B"},
        {"encode", "-i", "-", "A"},
        {"encode", "--bogus", "A"},
        {"nosuchcommand"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        const auto r = RunCli(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("usage:"), std::string::npos) << r.err;
    }
}

TEST(EncodeCli, TerminalDrawingHasTheQuietZone) {
    const auto r = RunCli({"encode", "-t", "utf8", "A"});
    ASSERT_EQ(r.status, 0);
    // 21 modules + 8 of quiet zone = 29 rows, two a line
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 15);
    EXPECT_EQ(r.out.find("\x1b"), std::string::npos); // no colours when not a terminal
    // the first two lines are quiet zone: spaces only
    EXPECT_EQ(r.out.substr(0, 30), std::string(29, ' ') + "\n");
}

} // namespace
