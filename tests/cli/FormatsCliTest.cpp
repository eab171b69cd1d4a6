// mosaikon-cli encode in the formats beside BMP: the type from -t or the
// file's extension, standard output, standard input and its encoding, the
// module size and margin, and the refusal of sides too small to read.
#include "tests/cli/CliRun.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/QrReaders.h"
#include "tests/support/ReaderExpectations.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using clitest::RunCli;
using qroracle::GrayImage;

using qroracle::ExpectBothReaders;

// A 1-bit BMP as the suite writes it, as a gray image.
std::optional<GrayImage> ReadBmp(const std::string& file) {
    if (file.size() < 62 || file.compare(0, 2, "BM")) return std::nullopt;
    auto u32 = [&](size_t at) {
        return static_cast<int>(static_cast<uint8_t>(file[at]) | static_cast<uint8_t>(file[at + 1]) << 8 |
                                static_cast<uint8_t>(file[at + 2]) << 16);
    };
    const int side = u32(18), stride = (side + 31) / 32 * 4;
    if (file.size() != 62u + static_cast<size_t>(stride) * side) return std::nullopt;
    GrayImage image(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if (!(static_cast<uint8_t>(file[62 + (side - 1 - y) * stride + x / 8]) & (0x80 >> (x % 8))))
                image.at(x, y) = 0;
    return image;
}

// The written file by its format, rendered and read.
std::optional<GrayImage> Render(const std::string& path) {
    const std::string ext = path.substr(path.rfind('.'));
    if (ext == ".svg") return qroracle::RenderSvg(path);
    if (ext == ".eps") return qroracle::RenderEps(path);
    const std::string bytes = ReadFile(path);
    return bytes.rfind("BM", 0) == 0 ? ReadBmp(bytes) : qroracle::ReadPng(bytes);
}

TEST(EncodeFormats, TypeFollowsTheExtension) {
    TempFolder folder;
    const struct {
        std::string name;
        std::string magic; // how the file starts
    } files[] = {
        {"a.png", "\x89PNG"}, {"b.PNG", "\x89PNG"}, {"c.svg", "<?xml"},
        {"d.eps", "%!PS"},    {"e.bmp", "BM"},      {"noextension", "BM"},
    };
    for (const auto& f : files) {
        const std::string text = "type " + f.name;
        const auto r = RunCli({"encode", "-o", folder / f.name, text});
        ASSERT_EQ(r.status, 0) << f.name << ": " << r.err;
        EXPECT_EQ(ReadFile(folder / f.name).rfind(f.magic, 0), 0u) << f.name;
        if (f.name.find('.') != std::string::npos) ExpectBothReaders(Render(folder / f.name), text);
    }
    // An extension that names no format of ours is refused before anything is written.
    const auto r = RunCli({"encode", "-o", folder / "x.jpg", "A"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("x.jpg"), std::string::npos) << r.err;
    EXPECT_EQ(EntriesOf(folder.Path()).size(), std::size(files));
    // -t wins over the extension.
    ASSERT_EQ(RunCli({"encode", "-t", "svg", "-o", folder / "really.png", "A"}).status, 0);
    EXPECT_EQ(ReadFile(folder / "really.png").rfind("<?xml", 0), 0u);
}

TEST(EncodeFormats, StandardOutputPipesIntoZbarimg) {
    for (const std::string type : {"png", "bmp"}) {
        SCOPED_TRACE(type);
        const std::string command = "MOSAIKON_INI=/nonexistent '" MOSAIKON_BIN_DIR
                                    "/mosaikon-cli' encode -t " +
                                    type + " -o - 'piped " + type + "' | zbarimg -q --raw - 2>/dev/null";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_TRUE(pipe);
        std::string out;
        char buf[256];
        for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
        EXPECT_EQ(pclose(pipe), 0);
        EXPECT_EQ(out, "piped " + type + "\n");
    }
}

// Without TEXT and -i the text comes from standard input, in the encoding asked for.
TEST(EncodeFormats, StandardInputAndItsEncoding) {
    TempFolder folder;
    const std::string utf8 = "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88"; // テスト
    const std::string cp932 = "\x83\x65\x83\x58\x83\x67";
    const std::string katakanaPair = "\xCE\xB1"; // ﾎｱ in CP932, α in UTF-8
    const struct {
        std::string input;
        std::vector<std::string> options;
        std::string symbol;
    } cases[] = {
        {utf8, {}, utf8}, // raw bytes by default
        {utf8, {"--input-encoding", "cp932"}, utf8},
        {utf8, {"--input-encoding", "utf-8"}, cp932},
        {utf8, {"--input-encoding", "auto"}, cp932},
        {"\xEF\xBB\xBF" + utf8, {"--input-encoding", "auto"}, cp932},
        {katakanaPair, {"--input-encoding", "auto"}, katakanaPair},
        {cp932, {"--input-encoding", "auto"}, cp932},
    };
    for (const auto& c : cases) {
        WriteFile(folder / "in.txt", c.input);
        for (const bool viaDashI : {false, true}) {
            std::vector<std::string> args = {"encode", "-o", folder / "out.png"};
            args.insert(args.end(), c.options.begin(), c.options.end());
            if (viaDashI) args.insert(args.end(), {"-i", folder / "in.txt"});
            SCOPED_TRACE(testing::PrintToString(args));
            const auto r = RunCli(args, folder / "in.txt");
            ASSERT_EQ(r.status, 0) << r.err;
            ExpectBothReaders(qroracle::ReadPng(ReadFile(folder / "out.png")), c.symbol);
        }
    }
    // Nothing on standard input and nothing named: no text given.
    WriteFile(folder / "empty.txt", "");
    const auto none = RunCli({"encode", "-t", "matrix"}, folder / "empty.txt");
    EXPECT_EQ(none.status, 2) << none.out << none.err;
    // Invalid UTF-8 where UTF-8 was promised.
    WriteFile(folder / "bad.txt", "\x83\x65");
    const auto bad =
        RunCli({"encode", "-t", "matrix", "--input-encoding", "utf-8", "-i", folder / "bad.txt"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(RunCli({"encode", "--input-encoding", "auto", "A"}).status, 2);
}

// -s below one pixel per module (W = modules + 8) is refused in one line and
// nothing is written; at W the file is written.
TEST(EncodeFormats, SideTooSmallToReadIsRefused) {
    TempFolder folder;
    const struct {
        std::string text;
        int w; // modules + 8
    } cases[] = {{"A", 29}, {std::string(100, 'a'), 45}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto refused =
            RunCli({"encode", "-s", std::to_string(c.w - 1), "-o", folder / "x.bmp", c.text});
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
        EXPECT_NE(refused.err.find("-s " + std::to_string(c.w)), std::string::npos) << refused.err;
        EXPECT_TRUE(EntriesOf(folder.Path()).empty());
        const auto written = RunCli({"encode", "-s", std::to_string(c.w), "-o", folder / "x.bmp", c.text});
        EXPECT_EQ(written.status, 0) << written.err;
        std::remove((folder / "x.bmp").c_str());
    }
    // BmpSize of the settings file is held to the same rule.
    WriteFile(folder / "Mosaikon.ini", "[Setting]\r\nBmpSize=28\r\n");
    EXPECT_EQ(RunCli({"encode", "-o", folder / "x.bmp", "A"}, "/dev/null", folder / "Mosaikon.ini").status,
              1);
}

// -S N: every module N x N pixels, the margin --margin modules wide.
TEST(EncodeFormats, ModuleSizeAndMargin) {
    TempFolder folder;
    enum Readers { None, ZxingOnly, Both };
    const struct {
        std::string type;
        std::vector<std::string> options;
        int side; // pixels of the rendered picture, for the 21-module symbol of "A"
        Readers readers; // zbar reads nothing at one pixel per module, neither without a quiet zone
    } cases[] = {
        {"png", {}, (21 + 8) * 4, Both},
        {"png", {"-S", "1"}, 29, ZxingOnly},
        {"png", {"--module-size", "5", "--margin", "2"}, 25 * 5, Both},
        {"bmp", {"-S", "3", "--margin", "0"}, 21 * 3, None},
        {"bmp", {"-S", "2"}, 29 * 2, Both},
        {"svg", {"-S", "6", "--margin", "1"}, 23 * 6, Both},
        {"eps", {"-S", "2"}, 29 * 2, Both},
    };
    for (const auto& c : cases) {
        const std::string path = folder / ("m." + c.type);
        std::vector<std::string> args = {"encode", "-o", path};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.emplace_back("A");
        SCOPED_TRACE(path + " " + std::to_string(c.side));
        const auto r = RunCli(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const auto image = Render(path);
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->width, c.side);
        EXPECT_EQ(image->height, c.side);
        if (c.readers == Both) ExpectBothReaders(image, "A");
        if (c.readers == ZxingOnly) {
            const auto zx = qroracle::DecodeWithZxing(*image);
            ASSERT_TRUE(zx.has_value());
            EXPECT_EQ(zx->bytes, "A");
        }
    }
}

TEST(EncodeFormats, UsageErrorsOfTheNewOptions) {
    const std::vector<std::vector<std::string>> cases = {
        {"encode", "-t", "gif", "-o", "/tmp/x", "A"},
        {"encode", "-t", "svg", "A"}, // a file type needs -o
        {"encode", "-s", "150", "-S", "4", "-o", "/tmp/x.bmp", "A"},
        {"encode", "-s", "150", "-o", "/tmp/x.png", "A"},
        {"encode", "-S", "0", "-o", "/tmp/x.png", "A"},
        {"encode", "-S", "4", "-t", "utf8", "A"},
        {"encode", "--margin", "-1", "-o", "/tmp/x.png", "A"},
        {"encode", "--margin", "2", "-t", "matrix", "A"},
        {"encode", "--foreground", "12345", "-o", "/tmp/x.png", "A"},
        {"encode", "--background", "ffffff", "-o", "/tmp/x.bmp", "A"},
        {"encode", "--dpi", "300", "-o", "/tmp/x.svg", "A"},
        {"encode", "--dpi", "0", "-o", "/tmp/x.png", "A"},
        {"encode", "--input-encoding", "latin1", "-i", "-"},
    };
    for (const auto& args : cases) {
        const auto r = RunCli(args);
        EXPECT_EQ(r.status, 2) << args[1] << " " << args[2];
        EXPECT_NE(r.err.find("usage:"), std::string::npos) << r.err;
    }
}

TEST(EncodeFormats, TerminalTypesHaveTheirCharacters) {
    const auto ascii = RunCli({"encode", "-t", "ascii", "A"});
    ASSERT_EQ(ascii.status, 0);
    EXPECT_EQ(std::count(ascii.out.begin(), ascii.out.end(), '\n'), 29);
    EXPECT_EQ(ascii.out.find_first_not_of("# \n"), std::string::npos);
    const auto ansi = RunCli({"encode", "-t", "ansi", "A"});
    EXPECT_NE(ansi.out.find("\x1b[40m"), std::string::npos);
    const auto inverted = RunCli({"encode", "-t", "utf8i", "A"});
    // the quiet zone is ink on a dark terminal
    EXPECT_EQ(inverted.out.substr(0, 3 * 29), [] {
        std::string row;
        for (int i = 0; i < 29; ++i) row += "\u2588";
        return row;
    }());
    for (const auto* r : {&ascii, &ansi, &inverted}) {
        const bool dark = r == &inverted;
        ExpectBothReaders(qroracle::RenderTerminalText(r->out, dark ? 255 : 0, dark ? 0 : 255,
                                                       r == &inverted ? 4 : 2, r == &inverted ? 4 : 2),
                          "A");
    }
}

} // namespace
