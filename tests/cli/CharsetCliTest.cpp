// The character set a symbol names: a text CP932 cannot hold stays UTF-8 and
// its symbol says so (ECI 000026), CP932 symbols are marked (ECI 000020) only
// with --eci. Each symbol is checked by the text both readers show, not only
// by its bytes; and the same input bytes give the same symbol through every
// road a whole input takes (-i, standard input, a batch line).
#include "tests/cli/CliRun.h"
#include "tests/support/QrReaders.h"
#include "tests/support/ReadableSizes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using clitest::RunCli;
using clitest::TempFile;

// "-t matrix" as a picture of 4 pixels per module.
std::optional<qroracle::GrayImage> MatrixPicture(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> rows;
    for (std::string line; std::getline(in, line);) rows.push_back(line);
    if (rows.empty()) return std::nullopt;
    qroracle::ModuleMatrix m(static_cast<int>(rows.size()));
    for (int y = 0; y < m.size; ++y) {
        if (static_cast<int>(rows[y].size()) != m.size) return std::nullopt;
        for (int x = 0; x < m.size; ++x) m.set(x, y, rows[y][x] == '1');
    }
    return qroracle::MatrixToImage(m, 4);
}

TEST(CharsetCli, ReadersShowTheTextThatWasMeant) {
    struct Case {
        std::string given; // the argument, UTF-8
        bool eciOption;
        std::string bytes; // what the symbol holds
        bool marked; // an ECI header
    };
    const Case cases[] = {
        {"Price: 5 €", false, "Price: 5 €", true},
        {"Preis: 5 € 日本", false, "Preis: 5 € 日本", true},
        {"Grüße", false, "Grüße", true},
        {"café", false, "café", true},
        {"😀", false, "😀", true},
        {"\xF0\xA0\xAE\xB7野家", false, "\xF0\xA0\xAE\xB7野家", true}, // 𠮷野家
        {"日本語のテキスト、ただし一文字€だけ", false, "日本語のテキスト、ただし一文字€だけ", true},
        {"日本語", false, "\x93\xFA\x96\x7B\x8C\xEA", false},
        {"ｱｲｳｴｵ", false, "\xB1\xB2\xB3\xB4\xB5", false},
        {"ｱｲｳｴｵ", true, "\xB1\xB2\xB3\xB4\xB5", true},
        {"日本語ｶﾀｶﾅ", true, "\x93\xFA\x96\x7B\x8C\xEA\xB6\xC0\xB6\xC5", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given + (c.eciOption ? " --eci" : ""));
        std::vector<std::string> args = {"encode", "-t", "matrix"};
        if (c.eciOption) args.emplace_back("--eci");
        args.push_back(c.given);
        const auto r = RunCli(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const auto picture = MatrixPicture(r.out);
        ASSERT_TRUE(picture.has_value());
        const auto zx = qroracle::DecodeWithZxing(*picture);
        ASSERT_TRUE(zx.has_value()) << "zxing-cpp found no symbol";
        EXPECT_EQ(zx->bytes, c.bytes);
        EXPECT_EQ(zx->hasEci, c.marked);
        EXPECT_EQ(zx->text, c.given) << "zxing-cpp shows another text";
        const auto zb = qroracle::DecodeWithZbar(*picture, true);
        ASSERT_TRUE(zb.has_value()) << "zbar found no symbol";
        // zbar hands over a Shift JIS segment converted to UTF-8 even when
        // asked for its bytes; the other segments as they are.
        EXPECT_EQ(zb->bytes, c.eciOption ? c.given : c.bytes);
        EXPECT_EQ(zb->text, c.given) << "zbar shows another text";
    }
}

// A text whose only character beyond ASCII is a four-byte one: UTF-8 for
// every road, and the same BMP from each.
TEST(CharsetCli, OneRuleForEveryWholeInput) {
    const std::string bytes = "I \xF0\x9F\x98\x80 QR"; // I 😀 QR
    TempFolder dir;
    const std::string lines = dir.Path() + "/lines.txt";
    { std::ofstream(lines, std::ios::binary) << bytes << "\n"; }
    std::filesystem::create_directory(dir.Path() + "/out");
    const auto batch = RunCli({"batch", "-s", "150", lines, dir.Path() + "/out"});
    ASSERT_EQ(batch.status, 0) << batch.err;
    const std::string fromBatch = clitest::Slurp(dir.Path() + "/out/000001.bmp");

    TempFile input(bytes);
    const std::string fromFile = dir.Path() + "/file.bmp", fromStdin = dir.Path() + "/stdin.bmp";
    const auto file =
        RunCli({"encode", "--input-encoding", "auto", "-i", input.path, "-s", "150", "-o", fromFile});
    ASSERT_EQ(file.status, 0) << file.err;
    const auto in = RunCli({"encode", "--input-encoding", "auto", "-s", "150", "-o", fromStdin}, input.path);
    ASSERT_EQ(in.status, 0) << in.err;

    EXPECT_EQ(clitest::Slurp(fromFile), fromBatch);
    EXPECT_EQ(clitest::Slurp(fromStdin), fromBatch);
    const auto picture = qroracle::MonochromeBmpImage(fromBatch);
    ASSERT_TRUE(picture.has_value());
    const auto zx = qroracle::DecodeWithZxing(*picture);
    ASSERT_TRUE(zx.has_value());
    EXPECT_EQ(zx->bytes, bytes);
    EXPECT_TRUE(zx->hasEci);
    EXPECT_EQ(zx->text, "I 😀 QR");
}

} // namespace
