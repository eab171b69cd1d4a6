// The single instance on Windows: a later start, in a process of its own or
// as a second server in this one, hands its text to the first over the
// user's named pipe; malformed messages and foreign pipes are refused.
#include "platform/win/InstanceServer.h"
#include "platform/InstanceChannel.h"
#include "platform/TextCodec.h"
#include "platform/win/WideText.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

using platform::win::InstanceServer;
using Role = InstanceServer::Role;

namespace platform::win {
bool operator==(const InstanceServer::Received& a, const InstanceServer::Received& b) {
    return a.text == b.text && a.keptAsUtf8 == b.keptAsUtf8;
}
void PrintTo(const InstanceServer::Received& r, std::ostream* os) {
    *os << "{" << ::testing::PrintToString(r.text) << (r.keptAsUtf8 ? ", UTF-8}" : "}");
}
} // namespace platform::win

namespace {

constexpr UINT WM_TEXT_ARRIVED = WM_APP + 7;

std::string Hex(const std::string& bytes) {
    std::string hex;
    char two[3];
    for (unsigned char c : bytes) {
        std::snprintf(two, sizeof two, "%02x", c);
        hex += two;
    }
    return hex;
}

// Every test under an instance name of its own; children inherit it.
class InstanceServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        m_name = "InstanceTest-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(++counter);
        ::SetEnvironmentVariableW(L"MOSAIKON_INSTANCE", platform::win::Wide(m_name).c_str());
        m_window =
            ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        ASSERT_NE(m_window, nullptr);
    }
    void TearDown() override {
        ::DestroyWindow(m_window);
        ::SetEnvironmentVariableW(L"MOSAIKON_INSTANCE", nullptr);
    }

    std::wstring Pipe() const { return platform::win::Wide(platform::instance::PipeName(m_name)); }

    // Runs the message loop until done() holds or timeoutMs pass; each
    // notification is answered with Take(), as the main window does.
    template <typename Done>
    void Pump(InstanceServer& server, Done done, int timeoutMs = 15000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done() && std::chrono::steady_clock::now() < end) {
            MSG msg;
            while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.message == WM_TEXT_ARRIVED && msg.hwnd == m_window)
                    for (auto& r : server.Take()) m_received.push_back(r);
                ::DispatchMessageW(&msg);
            }
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        }
    }

    // A second start in a process of its own; its exit code is its role.
    HANDLE StartClient(const std::string& text, bool keptAsUtf8) {
        std::wstring command = L"\"" + platform::win::Wide(MOSAIKON_BIN_DIR) +
                               L"/win_instance_client.exe\" " + platform::win::Wide(Hex(text)) +
                               (keptAsUtf8 ? L" 1" : L" 0");
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                              &process))
            return nullptr;
        ::CloseHandle(process.hThread);
        return process.hProcess;
    }

    // Sends raw bytes as a client does and returns the answer (empty when
    // the listener hung up without one).
    std::string RawExchange(const std::string& bytes, bool hangUpEarly = false) {
        HANDLE pipe = INVALID_HANDLE_VALUE;
        for (int i = 0; i < 100 && pipe == INVALID_HANDLE_VALUE; ++i) {
            pipe = ::CreateFileW(Pipe().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                                 nullptr);
            if (pipe == INVALID_HANDLE_VALUE) ::WaitNamedPipeW(Pipe().c_str(), 200);
        }
        if (pipe == INVALID_HANDLE_VALUE) return "no pipe";
        DWORD written = 0;
        ::WriteFile(pipe, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        std::string answer;
        if (!hangUpEarly) {
            char buffer[64];
            DWORD got = 0;
            while (::ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) {
                answer.append(buffer, got);
                if (answer.size() >= static_cast<std::size_t>(platform::instance::ANSWER_SIZE)) break;
            }
        }
        ::CloseHandle(pipe);
        return answer;
    }

    std::string m_name;
    HWND m_window = nullptr;
    std::vector<InstanceServer::Received> m_received;
};

// Japanese text from a second process, as CP932 and as UTF-8 that CP932
// cannot hold: it arrives byte for byte with its flag, and the second start
// ends as handed over.
TEST_F(InstanceServerTest, SecondProcessHandsItsJapaneseTextOver) {
    InstanceServer server;
    ASSERT_EQ(server.Acquire("", false, m_window, WM_TEXT_ARRIVED), Role::Primary);
    const std::vector<InstanceServer::Received> sent = {
        {platform::Utf8ToCp932("日本語のテキスト ｶﾅ 表示"), false},
        {"絵文字 \xF0\x9F\x98\x80 と表", true},
    };
    for (const auto& text : sent) {
        SCOPED_TRACE(Hex(text.text));
        m_received.clear();
        const HANDLE client = StartClient(text.text, text.keptAsUtf8);
        ASSERT_NE(client, nullptr);
        Pump(server, [&] { return ::WaitForSingleObject(client, 0) == WAIT_OBJECT_0; });
        DWORD code = 99;
        ::GetExitCodeProcess(client, &code);
        ::CloseHandle(client);
        EXPECT_EQ(code, static_cast<DWORD>(Role::Secondary));
        EXPECT_EQ(m_received, std::vector<InstanceServer::Received>{text});
    }
    EXPECT_EQ(platform::Utf8ToCp932("表").size(), 2u);
}

// A second server of the same name finds the first and hands over instead;
// the first keeps the name.
TEST_F(InstanceServerTest, SecondServerFindsTheFirst) {
    InstanceServer first;
    ASSERT_EQ(first.Acquire("first", false, nullptr, 0), Role::Primary);
    {
        InstanceServer second;
        EXPECT_EQ(second.Acquire(platform::Utf8ToCp932("二番目"), false, nullptr, 0), Role::Secondary);
        EXPECT_EQ(second.Acquire("again", false, nullptr, 0), Role::Secondary); // the first answer stays
    }
    EXPECT_EQ(first.Take(),
              (std::vector<InstanceServer::Received>{{platform::Utf8ToCp932("二番目"), false}}));
    InstanceServer third;
    EXPECT_EQ(third.Acquire("", false, nullptr, 0), Role::Secondary);
    EXPECT_EQ(first.Take(), (std::vector<InstanceServer::Received>{{"", false}})); // raise only
}

// Once the first has gone, the next start takes the name.
TEST_F(InstanceServerTest, NameIsFreeOnceTheFirstHasGone) {
    {
        InstanceServer first;
        ASSERT_EQ(first.Acquire("", false, nullptr, 0), Role::Primary);
    }
    InstanceServer next;
    EXPECT_EQ(next.Acquire("x", false, nullptr, 0), Role::Primary);
    EXPECT_FALSE(platform::instance::HandOver("not-" + m_name, "x", 500));
    EXPECT_TRUE(platform::instance::HandOver(m_name, "y", 3000));
    EXPECT_EQ(next.Take(), (std::vector<InstanceServer::Received>{{"y", false}}));
}

// The answer says delivered when the window took the text, queued when
// nobody did in time (the text then waits for the next Take).
TEST_F(InstanceServerTest, AnswerSaysDeliveredOrQueued) {
    using namespace platform::instance;
    const std::string delivered = EncodeAnswer(ACK_DELIVERED), queued = EncodeAnswer(ACK_QUEUED);
    EXPECT_TRUE(IsAcknowledgement(delivered));
    EXPECT_TRUE(IsAcknowledgement(queued));
    {
        InstanceServer server;
        ASSERT_EQ(server.Acquire("", false, m_window, WM_TEXT_ARRIVED), Role::Primary);
        std::string answer;
        std::atomic<bool> done{false};
        std::thread client([&] {
            answer = RawExchange(EncodeMessage(platform::Utf8ToCp932("窓へ"), false));
            done = true;
        });
        Pump(server, [&] { return done.load(); });
        client.join();
        EXPECT_EQ(answer, delivered);
        EXPECT_EQ(m_received,
                  (std::vector<InstanceServer::Received>{{platform::Utf8ToCp932("窓へ"), false}}));
    }
    {
        InstanceServer server;
        ASSERT_EQ(server.Acquire("", false, nullptr, 0), Role::Primary);
        EXPECT_EQ(RawExchange(EncodeMessage("later", true)), queued);
        EXPECT_EQ(server.Take(), (std::vector<InstanceServer::Received>{{"later", true}}));
        EXPECT_TRUE(server.Take().empty());
    }
}

// Anything but one whole message is refused: no answer, nothing queued, and
// the next sender is served as before.
TEST_F(InstanceServerTest, MalformedMessagesAreRefused) {
    using namespace platform::instance;
    InstanceServer server;
    ASSERT_EQ(server.Acquire("", false, nullptr, 0), Role::Primary);
    std::string badMagic = EncodeMessage("x");
    badMagic[0] = 'X';
    std::string badVersion = EncodeMessage("x");
    badVersion[4] = 2;
    std::string unknownFlag = EncodeMessage("x");
    unknownFlag[5] = 0x02;
    std::string tooLong = EncodeMessage("");
    tooLong[6] = 0x00;
    tooLong[7] = 0x10; // 1 MiB and one
    tooLong[9] = 0x01;
    struct Case {
        const char* name;
        std::string bytes;
        bool hangUpEarly;
    } cases[] = {
        {"another magic", badMagic, false},
        {"another version", badVersion, false},
        {"an unknown flag", unknownFlag, false},
        {"over the limit", tooLong, false},
        {"bytes after the message", EncodeMessage("x") + "y", false},
        {"cut short", EncodeMessage("abcdef").substr(0, 13), true},
        {"header cut short", EncodeMessage("abc").substr(0, 5), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RawExchange(c.bytes, c.hangUpEarly), "");
        EXPECT_TRUE(server.Take().empty());
    }
    // a zero byte ends the text; the limit itself is still taken
    EXPECT_EQ(RawExchange(EncodeMessage(std::string("ab\0cd", 5))), EncodeAnswer(ACK_QUEUED));
    EXPECT_EQ(RawExchange(EncodeMessage(std::string(MAX_TEXT_LENGTH, 'a'))), EncodeAnswer(ACK_QUEUED));
    const auto taken = server.Take();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].text, "ab");
    EXPECT_EQ(taken[1].text.size(), MAX_TEXT_LENGTH);
}

// A text over the limit is not sent: the running window is raised all the same.
TEST_F(InstanceServerTest, TextOverTheLimitOnlyRaisesTheWindow) {
    InstanceServer first;
    ASSERT_EQ(first.Acquire("", false, nullptr, 0), Role::Primary);
    InstanceServer second;
    EXPECT_EQ(second.Acquire(std::string(platform::instance::MAX_TEXT_LENGTH + 1, 'a'), true, nullptr, 0),
              Role::Secondary);
    EXPECT_EQ(first.Take(), (std::vector<InstanceServer::Received>{{"", false}}));
    EXPECT_FALSE(platform::instance::HandOver(
        m_name, std::string(platform::instance::MAX_TEXT_LENGTH + 1, 'a'), 1000));
}

// The pipe's name is the user's, and its security admits the user alone.
TEST_F(InstanceServerTest, PipeIsTheUsersAlone) {
    const std::string name = platform::instance::PipeName(m_name);
    wchar_t* sid = nullptr;
    HANDLE token = nullptr;
    ASSERT_TRUE(::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token));
    BYTE buffer[256];
    DWORD size = 0;
    ASSERT_TRUE(::GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size));
    ::CloseHandle(token);
    ASSERT_TRUE(::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &sid));
    EXPECT_EQ(name, "\\\\.\\pipe\\" + m_name + "-" + platform::win::Utf8(sid));
    ::LocalFree(sid);

    InstanceServer server;
    ASSERT_EQ(server.Acquire("", false, nullptr, 0), Role::Primary);
    const HANDLE pipe = ::CreateFileW(Pipe().c_str(), READ_CONTROL, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    PSID owner = nullptr;
    PACL dacl = nullptr;
    ASSERT_EQ(::GetSecurityInfo(pipe, SE_KERNEL_OBJECT,
                                DACL_SECURITY_INFORMATION | OWNER_SECURITY_INFORMATION, &owner, nullptr,
                                &dacl, nullptr, &descriptor),
              static_cast<DWORD>(ERROR_SUCCESS));
    const PSID user = reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid;
    EXPECT_TRUE(::EqualSid(owner, user));
    ASSERT_NE(dacl, nullptr);
    ASSERT_EQ(dacl->AceCount, 1);
    void* ace = nullptr;
    ASSERT_TRUE(::GetAce(dacl, 0, &ace));
    auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
    EXPECT_EQ(allowed->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
    EXPECT_TRUE(::EqualSid(reinterpret_cast<PSID>(&allowed->SidStart), user));
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    ASSERT_TRUE(::GetSecurityDescriptorControl(descriptor, &control, &revision));
    EXPECT_TRUE(control & SE_DACL_PROTECTED);
    ::LocalFree(descriptor);
    ::CloseHandle(pipe);
}

} // namespace
