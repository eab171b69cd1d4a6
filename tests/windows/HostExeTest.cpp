// mosaikon-browser-host.exe started as a browser starts it, with framed
// messages on its standard input: a text reaches the running instance's pipe,
// or a Mosaikon.exe beside the host that it starts when none runs.
#include "app/browsermenu/BrowserExtension.h"
#include "browser/host/NativeMessaging.h"
#include "platform/TextCodec.h"
#include "platform/win/InstanceServer.h"
#include "platform/win/WideText.h"
#include "tests/browser/HostTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <windows.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace host_test;
using nlohmann::json;
using platform::win::InstanceServer;
using platform::win::Wide;

namespace {

struct HostRun {
    DWORD exitCode = 99;
    std::vector<json> answers;
    bool wellFramed = true;
};

class HostExeTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        m_name = "HostExeTest-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(++counter);
        ::SetEnvironmentVariableW(L"MOSAIKON_INSTANCE", Wide(m_name).c_str());
        ::SetEnvironmentVariableW(L"MOSAIKON_INI",
                                  Wide(WriteSettings(m_folder, {true, true, false})).c_str());
        ::SetEnvironmentVariableW(L"MOSAIKON_STAND_IN_LOG", Wide(Log()).c_str());
    }
    void TearDown() override {
        for (const wchar_t* name : {L"MOSAIKON_INSTANCE", L"MOSAIKON_INI", L"MOSAIKON_STAND_IN_LOG"})
            ::SetEnvironmentVariableW(name, nullptr);
    }
    std::string Log() const { return m_folder / "stand-in.log"; }

    // Runs host with input on its standard input (a pipe) and reads its
    // standard output (a pipe) to the end, as a browser does. ended: whether
    // that end came while the stand-in it may start still runs.
    HostRun Run(const std::string& host, const std::string& input, bool* endedWhileStandInRuns = nullptr) {
        HostRun run;
        SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
        HANDLE inRead, inWrite, outRead, outWrite;
        if (!::CreatePipe(&inRead, &inWrite, &inheritable, 0) ||
            !::CreatePipe(&outRead, &outWrite, &inheritable, 0))
            return run;
        ::SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);
        ::SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = inRead;
        startup.hStdOutput = outWrite;
        startup.hStdError = outWrite;
        std::wstring command = L"\"" + Wide(host) + L"\" " +
                               Wide(mosaikon::browsermenu::ChromiumExtensionOrigin()) + L" --parent-window=0";
        PROCESS_INFORMATION process{};
        const BOOL started = ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                              nullptr, &startup, &process);
        ::CloseHandle(inRead);
        ::CloseHandle(outWrite);
        if (!started) {
            ::CloseHandle(inWrite);
            ::CloseHandle(outRead);
            return run;
        }
        ::CloseHandle(process.hThread);
        std::string output;
        std::atomic<bool> ended{false};
        std::thread reader([&] {
            char buffer[4096];
            DWORD got = 0;
            while (::ReadFile(outRead, buffer, sizeof buffer, &got, nullptr) && got > 0)
                output.append(buffer, got);
            ended = true;
        });
        DWORD written = 0;
        ::WriteFile(inWrite, input.data(), static_cast<DWORD>(input.size()), &written, nullptr);
        ::CloseHandle(inWrite);
        ::WaitForSingleObject(process.hProcess, 60000);
        ::GetExitCodeProcess(process.hProcess, &run.exitCode);
        ::CloseHandle(process.hProcess);
        for (int i = 0; i < 200 && !ended; ++i) ::Sleep(50);
        if (endedWhileStandInRuns)
            *endedWhileStandInRuns =
                ended && ::GetFileAttributesW(Wide(Log() + ".quit").c_str()) == INVALID_FILE_ATTRIBUTES;
        // lets a stand-in go, so that a pipe it may hold is closed and the reader ends
        WriteQuit();
        reader.join();
        ::CloseHandle(outRead);
        std::size_t at = 0;
        while (at + 4 <= output.size()) {
            std::uint32_t length = 0;
            std::memcpy(&length, output.data() + at, 4);
            if (at + 4 + length > output.size()) break;
            run.answers.push_back(json::parse(output.substr(at + 4, length), nullptr, false));
            at += 4 + length;
        }
        run.wellFramed = at == output.size();
        return run;
    }
    void WriteQuit() const { WriteFile(Log() + ".quit", ""); }

    static std::string Show(const std::string& entry, const std::string& text) {
        return browserhost::EncodeFrame(json{{"type", "show"}, {"entry", entry}, {"text", text}}.dump());
    }

    std::string m_name;
    TempFolder m_folder;
};

std::string BuiltHost() { return MOSAIKON_BIN_DIR "/mosaikon-browser-host.exe"; }

// A Japanese selection and a link reach the running instance in CP932; the
// frames are bytes both ways (a CR LF inside a body and a length of 26, the
// text mode's end of file, pass unchanged).
TEST_F(HostExeTest, ShowReachesTheRunningInstanceAsCp932) {
    InstanceServer server;
    ASSERT_EQ(server.Acquire("", false, nullptr, 0), InstanceServer::Role::Primary);
    const std::string entries = std::string("{\r\n\"type\":\"entries\"}") + std::string(6, ' ');
    const std::string padded = std::string("{\"type\":\"entries\"}") + std::string(8, ' ');
    ASSERT_EQ(padded.size(), 26u);
    const HostRun run =
        Run(BuiltHost(), Show("selection", "日本語の選択テキスト") + browserhost::EncodeFrame(entries) +
                             browserhost::EncodeFrame(padded) + Show("link", "http://127.0.0.1/a.png"));
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_TRUE(run.wellFramed);
    const json list = {{"entries", {{"link", true}, {"selection", true}, {"image", false}}}};
    EXPECT_EQ(run.answers, (std::vector<json>{{{"shown", true}}, list, list, {{"shown", true}}}));
    const auto taken = server.Take();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].text, platform::Utf8ToCp932("日本語の選択テキスト"));
    EXPECT_FALSE(taken[0].keptAsUtf8);
    EXPECT_EQ(taken[1].text, "http://127.0.0.1/a.png");
}

// A text CP932 cannot hold goes as UTF-8 with its flag; an entry switched
// off hands nothing over.
TEST_F(HostExeTest, Utf8TextKeepsItsFlagAndAnEntryOffSendsNothing) {
    InstanceServer server;
    ASSERT_EQ(server.Acquire("", false, nullptr, 0), InstanceServer::Role::Primary);
    const HostRun run =
        Run(BuiltHost(), Show("image", "http://127.0.0.1/x.png") + Show("selection", "表 \xF0\x9F\x98\x80"));
    EXPECT_EQ(run.exitCode, 0u);
    ASSERT_EQ(run.answers.size(), 2u);
    EXPECT_TRUE(run.answers[0].contains("error"));
    EXPECT_EQ(run.answers[1], (json{{"shown", true}}));
    const auto taken = server.Take();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].text, "表 \xF0\x9F\x98\x80");
    EXPECT_TRUE(taken[0].keptAsUtf8);
}

// With no instance running, the host starts the Mosaikon.exe beside it, which
// gets the text; the stand-in's standard handles are NUL, never the
// browser's pipes, and the browser sees the host's output end while the
// started program still runs.
TEST_F(HostExeTest, NoMosaikonRunningStartsTheOneBesideTheHost) {
    const std::string bin = m_folder / "bin";
    ASSERT_TRUE(::CreateDirectoryW(Wide(bin).c_str(), nullptr));
    const std::string host = bin + "/mosaikon-browser-host.exe";
    ASSERT_TRUE(::CopyFileW(Wide(BuiltHost()).c_str(), Wide(host).c_str(), TRUE));
    ASSERT_TRUE(::CopyFileW(Wide(MOSAIKON_BIN_DIR "/win_mosaikon_stand_in.exe").c_str(),
                            Wide(bin + "/Mosaikon.exe").c_str(), TRUE));
    bool endedWhileStandInRuns = false;
    const HostRun run = Run(host, Show("link", "http://127.0.0.1/日本"), &endedWhileStandInRuns);
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_EQ(run.answers, (std::vector<json>{{{"shown", true}}}));
    EXPECT_TRUE(endedWhileStandInRuns);
    std::string expected = "char char char\n";
    for (unsigned char c : platform::Utf8ToCp932("http://127.0.0.1/日本")) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", c);
        expected += two;
    }
    // the stand-in writes once it has the text, which the host waited for
    EXPECT_EQ(ReadFile(Log()), expected + "\n");
}

// No instance and nothing to start: the browser is told.
TEST_F(HostExeTest, NoMosaikonToStartIsAnError) {
    const std::string bin = m_folder / "alone";
    ASSERT_TRUE(::CreateDirectoryW(Wide(bin).c_str(), nullptr));
    const std::string host = bin + "/mosaikon-browser-host.exe";
    ASSERT_TRUE(::CopyFileW(Wide(BuiltHost()).c_str(), Wide(host).c_str(), TRUE));
    const HostRun run = Run(host, Show("link", "http://127.0.0.1/"));
    EXPECT_EQ(run.exitCode, 0u);
    ASSERT_EQ(run.answers.size(), 1u);
    EXPECT_EQ(run.answers[0], (json{{"error", "Mosaikon did not answer"}}));
}

} // namespace
