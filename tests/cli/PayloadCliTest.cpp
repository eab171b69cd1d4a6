// mosaikon-cli payload: runs the built binary and compares the exact bytes it writes.
#include "tests/cli/CliRun.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h> // close
#include <vector>

namespace {

using clitest::Result;
using clitest::TempFile;

// Drives the payload subcommand from outside: each test starts the command-line program and checks
// exit status, standard output and standard error. ExpectPayload holds the rules for success
// (status 0, exact bytes, silent standard error) and ExpectUsageError those for a wrong command
// line (status 2, no output, usage text). Failures of the input itself give status 1 and are
// checked inside their own tests. Standard input is /dev/null unless a test passes a path, so a
// run cannot wait for the terminal.
Result RunPayloadCli(std::vector<std::string> args, const std::string& stdinPath = "/dev/null") {
    args.insert(args.begin(), "payload");
    return clitest::RunCli(args, stdinPath);
}

// The command line as a failure names it.
std::string CommandLine(const std::vector<std::string>& args) {
    // Quotes around each argument make empty ones visible: {"free", ""} becomes mosaikon-cli
    // payload 'free' ''.
    std::string line = "mosaikon-cli payload";
    for (const std::string& arg : args) line += " '" + arg + "'";
    return line;
}

// One test makes several of these calls, so the trace tells which command line failed. Standard
// error must stay empty, so even a warning on a successful run is an error here.
void ExpectPayload(const std::vector<std::string>& args, const std::string& expected) {
    SCOPED_TRACE(CommandLine(args));
    Result r = RunPayloadCli(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(r.err, "");
}

void ExpectUsageError(const std::vector<std::string>& args) {
    SCOPED_TRACE(CommandLine(args));
    Result r = RunPayloadCli(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("usage: mosaikon-cli payload"), std::string::npos) << r.err;
}

TEST(PayloadCli, AddressWireFormDefaultsToDoCoMo) {
    // "\\r\\n" in the source is the four typed characters backslash, r, backslash, n, which
    // separate the fields by position. The first field is the name and the third the telephone
    // number; the empty ones leave no trace in the result.
    ExpectPayload({"address", "Taro\\r\\n\\r\\n110\\r\\n\\r\\n\\r\\n\\r\\n"}, "MECARD:N:Taro;TEL:110;;");
    ExpectPayload({"address", "--carrier", "docomo", "A%20B\\r\\n\\r\\n\\r\\n\\r\\n\\r\\n\\r\\n"},
                  "MECARD:N:A B;;");
}

TEST(PayloadCli, AuAndVodafoneGiveTheSameBytes) {
    const std::string arg = "Taro\\r\\n\\r\\n110\\r\\n\\r\\n\\r\\n\\r\\n";
    // MEMORY: is written even when empty, while other empty address fields are dropped.
    const std::string expected = "MEMORY:\r\nNAME1:Taro\r\nTEL1:110\r\n";
    ExpectPayload({"address", "--carrier", "au", arg}, expected);
    ExpectPayload({"address", "--carrier=vodafone", arg}, expected);
    ExpectPayload({"mail", "--carrier", "au", "a@b\\r\\nHi\\r\\nBody"},
                  "MAILTO:a@b\r\nSUBJECT:Hi\r\nBODY:Body\r\n");
    ExpectPayload({"mail", "--carrier", "vodafone", "a@b\\r\\nHi\\r\\nBody"},
                  "MAILTO:a@b\r\nSUBJECT:Hi\r\nBODY:Body\r\n");
}

TEST(PayloadCli, MailAndBookmark) {
    ExpectPayload({"mail", "a@b\\r\\nHi\\r\\nHello%20there"}, "MATMSG:TO:a@b;SUB:Hi;BODY:Hello there;;");
    ExpectPayload({"bookmark", "Site\\r\\nhttp://example.jp/"}, "MEBKM:TITLE:Site;URL:http://example.jp/;;");
}

TEST(PayloadCli, Utf8ArgumentBecomesCp932) {
    // テスト, then a line break, then x%20y.
    ExpectPayload({"free", "\xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88\\r\\nx%20y"},
                  "\x83\x65\x83\x58\x83\x67\r\nx y");
}

TEST(PayloadCli, FieldOptionsAreJoinedInPageOrder) {
    // 太郎 in UTF-8 on the command line, CP932 in the payload.
    ExpectPayload({"address", "--tel1", "110", "--name", "\xe5\xa4\xaa\xe9\x83\x8e"},
                  "MECARD:N:\x91\xbe\x98\x59;TEL:110;;");
    // A field keeps its own number: --tel2 alone gives TEL2, not TEL1.
    ExpectPayload({"address", "--carrier", "au", "--memo", "m", "--tel2", "2"}, "MEMORY:m\r\nTEL2:2\r\n");
    // Mail differs from address here: a missing subject and body still get their empty lines.
    ExpectPayload({"mail", "--carrier", "vodafone", "--to", "a@b"}, "MAILTO:a@b\r\nSUBJECT:\r\nBODY:\r\n");
    ExpectPayload({"bookmark", "--url", "http://x/", "--title", "T"}, "MEBKM:TITLE:T;URL:http://x/;;");
}

TEST(PayloadCli, InputFileIsReadAsRawBytes) {
    // 表示 (trail byte 0x5C) and ソ as CP932; no conversion, no newline added or removed.
    TempFile in("\x95\x5c\x8e\xa6\\r\\n\x83\x5c%20\n");
    Result r = RunPayloadCli({"free", "-i", in.path});
    EXPECT_EQ(r.status, 0) << r.err;
    // The typed \r\n turns into two real bytes and %20 into a space, while the file's last newline
    // stays. The 0x5C trail bytes equal an ASCII backslash and must not be taken as the start of
    // an escape.
    EXPECT_EQ(r.out, "\x95\x5c\x8e\xa6\r\n\x83\x5c \n");

    // "-" reads standard input, here the same file. The trailing newline belongs to the second
    // field, so it ends up inside NAME2, before that line's own CR LF.
    r = RunPayloadCli({"address", "--carrier", "au", "-i", "-"}, in.path);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "MEMORY:\r\nNAME1:\x95\x5c\x8e\xa6\r\nNAME2:\x83\x5c \n\r\n");
}

TEST(PayloadCli, EmptyFreeTextFails) {
    const std::string message = "QRコードに変換する文字列を入力してください。";
    Result r = RunPayloadCli({"free", ""});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    // Without this stop, an empty message would pass the next check: size() - 1 wraps to npos,
    // which is also what find returns.
    ASSERT_FALSE(r.err.empty());
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;

    TempFile empty;
    r = RunPayloadCli({"free", "-i", empty.path});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
}

TEST(PayloadCli, UsageErrors) {
    ExpectUsageError({});
    ExpectUsageError({"card", "x"});
    ExpectUsageError({"address"});
    ExpectUsageError({"free", "a", "b"});
    ExpectUsageError({"free", "--carrier", "au", "x"});
    ExpectUsageError({"bookmark", "--carrier", "docomo", "x"});
    ExpectUsageError({"address", "--carrier", "softbank", "x"});
    ExpectUsageError({"address", "--carrier"});
    // Text comes from one source only: field options, a file and a plain argument exclude each
    // other, as this case and the next show.
    ExpectUsageError({"address", "--name", "x", "y"});
    ExpectUsageError({"address", "-i", "-", "x"});
    ExpectUsageError({"mail", "--name", "x"});
    ExpectUsageError({"address", "--name", "x", "--name", "y"});
    ExpectUsageError({"free", "-x"});
}

// Without "--" the leading dash would mark an option, as with "-x" in UsageErrors.
TEST(PayloadCli, DashDashEndsOptions) { ExpectPayload({"free", "--", "-5"}, "-5"); }

TEST(PayloadCli, HelpGoesToStandardOutput) {
    Result r = RunPayloadCli({"--help"});
    EXPECT_EQ(r.status, 0);
    // rfind from position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(r.out.rfind("usage: mosaikon-cli payload", 0), 0u) << r.out;
}

TEST(PayloadCli, UnreadableInputFileFails) {
    Result r = RunPayloadCli({"free", "-i", "/nonexistent/mosaikon/input"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("cannot read"), std::string::npos) << r.err;

    // Linux lets a directory be opened for reading and fails only at the read, so this covers a
    // later step than the missing path above.
    r = RunPayloadCli({"free", "-i", "/tmp"}); // a directory
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
}

// An endless input (a zero device of the test's own) ends with one line, not
// with exhausted memory.
TEST(PayloadCli, EndlessInputIsRefusedWithOneLine) {
    TempFolder folder;
    // Character device 1:5 is Linux's zero device. Making a node needs privilege; the assertion
    // ends the test where that is missing.
    ASSERT_EQ(::mknod((folder / "zero").c_str(), S_IFCHR | 0666, ::makedev(1, 5)), 0);
    Result r = RunPayloadCli({"free", "-i", folder / "zero"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("is longer than"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

} // namespace
