// The host's side of the conversation, without processes: the frames read
// from a pipe, and the answer to each message shape, well-formed or not.
#include "browser/host/HostSession.h"
#include "browser/host/NativeMessaging.h"
#include "platform/Settings.h"
#include "platform/TextCodec.h"
#include "tests/browser/HostTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstring>
#include <fcntl.h>
#include <ostream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>
#ifdef _WIN32
#include <io.h>
#endif

namespace browserhost {

// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of
// FrameStatus. With no default branch a compiler can warn about an enumerator that is missing
// here; such a value is printed as a number, for example FrameStatus(7).
inline void PrintTo(FrameStatus status, std::ostream* os) {
    switch (status) {
    case FrameStatus::Message: *os << "Message"; return;
    case FrameStatus::End: *os << "End"; return;
    case FrameStatus::TooLong: *os << "TooLong"; return;
    case FrameStatus::Truncated: *os << "Truncated"; return;
    }
    *os << "FrameStatus(" << static_cast<int>(status) << ")";
}

} // namespace browserhost

using namespace browserhost;
using namespace host_test;
using nlohmann::json;

namespace {

// Reads the frames that bytes make, written into a pipe from another thread
// (a 1 MiB frame does not fit in a pipe's buffer).
int MakePipe(int fds[2]) {
#ifdef _WIN32
    // Binary mode matters: in text mode the C runtime would translate line endings and change the
    // bytes and their count.
    return ::_pipe(fds, 1 << 16, _O_BINARY);
#else
    return ::pipe(fds);
#endif
}

// Calls ReadFrame until a status other than Message comes, and keeps that last frame, so the list
// ends with End, TooLong or Truncated. Empty input gives a single End. An empty list means that
// the pipe could not be made, which no case expects.
std::vector<Frame> FramesOf(const std::string& bytes) {
    int fds[2];
    if (MakePipe(fds) != 0) return {};
    // Works on this function's locals by reference, so it must be joined before the return.
    // Closing the write end when done is what lets the reader see the end of the input.
    std::thread writer([&] {
        std::size_t done = 0;
        while (done < bytes.size()) {
            // A write may take fewer bytes than offered, so the loop goes on from the count
            // reached so far.
            const ssize_t n = ::write(fds[1], bytes.data() + done, bytes.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::close(fds[1]);
    });
    std::vector<Frame> frames;
    for (;;) {
        Frame frame = ReadFrame(fds[0]);
        // Read before the move below, after which the frame should not be looked at.
        const FrameStatus status = frame.status;
        frames.push_back(std::move(frame));
        if (status != FrameStatus::Message) break;
    }
    // An unread rest (after a refused frame) must not block the writer.
    char sink[65536];
    while (::read(fds[0], sink, sizeof sink) > 0) {}
    // By now the drain has read up to the end of input, so the writer has closed its end and the
    // join is short. The read end is closed last: closing it while the writer is still busy would
    // make its write fail, on POSIX with SIGPIPE.
    writer.join();
    ::close(fds[0]);
    return frames;
}

// A length field without a body, so that a case can announce a length that does not match what
// follows.
std::string Length(std::uint32_t n) {
    std::string bytes(4, '\0');
    std::memcpy(bytes.data(), &n, 4);
    return bytes;
}

// Copies the first four bytes straight into an integer, with no swapping: for the two-byte body
// the value has to be 2 on any machine.
TEST(NativeMessagingFrames, LengthIsInTheMachinesByteOrder) {
    const std::string frame = EncodeFrame("{}");
    std::uint32_t length = 0;
    std::memcpy(&length, frame.data(), 4);
    EXPECT_EQ(length, 2u);
    EXPECT_EQ(frame.substr(4), "{}");
}

// Checks where one frame ends and the next begins, and how reading stops.
TEST(NativeMessagingFrames, ReadAsTheyCome) {
    const std::string longest(MAX_MESSAGE_SIZE, 'x');
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<FrameStatus> statuses;
        std::vector<std::string> bodies; // of the messages
    };
    // An empty body is still a Message, distinct from End. The limit itself is accepted and one
    // more byte is not. The huge length comes with no body and is still TooLong, not Truncated, so
    // the length is judged before the body is read. The cut length is built with an explicit size
    // because it contains a zero byte.
    const Case cases[] = {
        {"nothing", "", {FrameStatus::End}, {}},
        {"two in a row",
         EncodeFrame("{\"a\":1}") + EncodeFrame(""),
         {FrameStatus::Message, FrameStatus::Message, FrameStatus::End},
         {"{\"a\":1}", ""}},
        {"the longest taken", EncodeFrame(longest), {FrameStatus::Message, FrameStatus::End}, {longest}},
        {"one byte too long", Length(MAX_MESSAGE_SIZE + 1) + "x", {FrameStatus::TooLong}, {}},
        {"huge length", Length(0xFFFFFFFFu), {FrameStatus::TooLong}, {}},
        {"length cut short", std::string("\x05\x00", 2), {FrameStatus::Truncated}, {}},
        {"body cut short", Length(10) + "12345", {FrameStatus::Truncated}, {}},
        {"second cut short",
         EncodeFrame("{}") + Length(3),
         {FrameStatus::Message, FrameStatus::Truncated},
         {"{}"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Frame> frames = FramesOf(c.bytes);
        std::vector<FrameStatus> statuses;
        std::vector<std::string> bodies;
        for (const Frame& f : frames) {
            statuses.push_back(f.status);
            // Bodies are compared for messages only; what a refused or cut frame holds in its body
            // is not pinned down.
            if (f.status == FrameStatus::Message) bodies.push_back(f.body);
        }
        EXPECT_EQ(statuses, c.statuses);
        EXPECT_EQ(bodies, c.bodies);
    }
}

// A session over a settings file, recording what it hands over.
class HostSessionTest : public ::testing::Test {
protected:
    // Each call writes the settings anew and builds a new session, so switches and caller can
    // differ from one call to the next. What the session hands over gathers in the fixture across
    // calls until a test clears it.
    std::string Answer(const std::string& body, Switches on = {true, true, true}, bool trusted = true) {
        // Declared before the session that is given it, and so destroyed after it.
        platform::ProfileSettings settings(WriteSettings(m_folder, on));
        const HostSession session(
            settings,
            [this](const platform::KeptText& text) {
                m_delivered.push_back(text.bytes);
                m_keptAsUtf8.push_back(text.keptAsUtf8);
                // Tells the session whether the hand-over worked; the text is recorded either way.
                return m_bDeliverable;
            },
            trusted);
        return session.Answer(body);
    }

    TempFolder m_folder;
    std::vector<std::string> m_delivered;
    // Runs parallel to m_delivered: the same index belongs to the same text.
    std::vector<bool> m_keptAsUtf8; // the flag handed over with each text
    bool m_bDeliverable = true;
};

// Tries all off, all on and two mixed rows, which differ in every switch, so swapped names would
// be noticed. Asking for the entries must not deliver anything.
TEST_F(HostSessionTest, EntriesAnswerWhatTheSettingsSay) {
    const Switches rows[] = {
        {false, false, false}, {true, false, true}, {false, true, false}, {true, true, true}};
    for (const Switches& on : rows) {
        const json answer = json::parse(Answer(R"({"type":"entries"})", on));
        // The expected value stands in parentheses because the macro would otherwise split it at
        // the commas inside the braces.
        EXPECT_EQ(answer,
                  (json{{"entries", {{"link", on.link}, {"selection", on.selection}, {"image", on.image}}}}));
    }
    EXPECT_TRUE(m_delivered.empty());
}

// Follows one text through each case and checks three things: the answer, the bytes handed over
// and the flag that names their encoding.
TEST_F(HostSessionTest, ShowHandsTheTextOverInCp932) {
    struct Case {
        const char* entry;
        std::string text; // UTF-8, as the browser sends it
        std::string delivered;
        bool keptAsUtf8 = false;
    };
    // Percent escapes, quotes, leading dashes and line breaks must arrive unchanged. The two
    // katakana become the bytes C3 BD, which are also valid UTF-8, so the bytes alone cannot tell
    // a receiver the encoding; the flag has to.
    const Case cases[] = {
        {"link", "http://127.0.0.1/%E6%97%A5?a=1&b=2", "http://127.0.0.1/%E6%97%A5?a=1&b=2"},
        {"selection", "日本語の表示テキスト", platform::Utf8ToCp932("日本語の表示テキスト")},
        {"selection", "\"quoted\" -style --version\nnext line", "\"quoted\" -style --version\nnext line"},
        // CP932 cannot hold the emoji: the text stays UTF-8, nothing replaced, and says so
        {"selection", "表示 \xF0\x9F\x98\x80", "表示 \xF0\x9F\x98\x80", true},
        // half-width katakana whose CP932 bytes happen to be UTF-8 (ý) stay CP932
        {"selection", "ﾃｽ", "\xC3\xBD"},
        {"image", "http://127.0.0.1/picture.png", "http://127.0.0.1/picture.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Both lists would otherwise still hold the previous case's text, and the comparisons
        // below expect exactly one entry.
        m_delivered.clear();
        m_keptAsUtf8.clear();
        const std::string body = json{{"type", "show"}, {"entry", c.entry}, {"text", c.text}}.dump();
        EXPECT_EQ(json::parse(Answer(body)), (json{{"shown", true}}));
        EXPECT_EQ(m_delivered, std::vector<std::string>{c.delivered});
        EXPECT_EQ(m_keptAsUtf8, std::vector<bool>{c.keptAsUtf8});
    }
    // The expected bytes above come from the same converter, so this checks it separately: ten
    // characters make 20 bytes in CP932 but 30 in UTF-8, and a converter that passed its input
    // through would fail here.
    EXPECT_EQ(platform::Utf8ToCp932("日本語の表示テキスト").size(), 20u); // two bytes a character
}

// Every row must give an object with an error and nothing else, and no row may deliver a text.
TEST_F(HostSessionTest, AnythingElseIsRefusedAndDoesNothing) {
    struct Case {
        const char* name;
        std::string body;
        Switches on;
    };
    // Everything is switched on for the malformed rows, so a refusal there cannot come from a
    // switch.
    const Switches all{true, true, true};
    // Extra members are refused as well as missing ones. Bodies with a raw zero byte need the
    // explicit size, since a plain literal would end at the zero: 18 characters of JSON, the zero
    // and three braces make 22.
    const Case cases[] = {
        {"not JSON", "nonsense", all},
        {"truncated JSON", R"({"type":"show","entry":"link","text":"ab)", all},
        {"trailing bytes", R"({"type":"entries"} {})", all},
        {"an array", R"(["show","link","x"])", all},
        {"a string", R"("entries")", all},
        {"no type", R"({"entry":"link","text":"x"})", all},
        {"type not a string", R"({"type":1})", all},
        {"unknown type", R"({"type":"open","text":"x"})", all},
        {"entries with more", R"({"type":"entries","entry":"link"})", all},
        {"show without text", R"({"type":"show","entry":"link"})", all},
        {"show with more", R"({"type":"show","entry":"link","text":"x","exec":"sh"})", all},
        {"text not a string", R"({"type":"show","entry":"link","text":["x"]})", all},
        {"entry not a string", R"({"type":"show","entry":0,"text":"x"})", all},
        {"unknown entry", R"({"type":"show","entry":"page","text":"x"})", all},
        {"empty text", R"({"type":"show","entry":"link","text":""})", all},
        {"ill-formed UTF-8", "{\"type\":\"show\",\"entry\":\"link\",\"text\":\"\xFF\xFE\"}", all},
        {"entry switched off", R"({"type":"show","entry":"selection","text":"x"})", {true, false, true}},
        {"a zero byte after the value", std::string("{\"type\":\"entries\"}\0{{{", 22), all},
        {"a zero byte inside the value", std::string("{\"type\":\"entries\"\0}", 19), all},
        {"text holding a zero", R"({"type":"show","entry":"link","text":"\u0000abc"})", all},
        {"text ending in a zero", R"({"type":"show","entry":"link","text":"abc\u0000"})", all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const json answer = json::parse(Answer(c.body, c.on));
        ASSERT_TRUE(answer.is_object());
        EXPECT_EQ(answer.size(), 1u);
        // contains() has to come first: on a const object, operator[] with a missing key is
        // undefined behaviour.
        EXPECT_TRUE(answer.contains("error") && answer["error"].is_string());
    }
    // Nothing clears the list between rows, so one look after the loop covers them all.
    EXPECT_TRUE(m_delivered.empty());
}

// The parser would stop at a zero byte, and a text ends at one: both are
// malformed, and nothing is shown.
TEST_F(HostSessionTest, ZeroBytesAreMalformed) {
    // The first body holds a real zero byte after complete JSON. The second holds the six
    // characters of an escape, so its zero appears only once the JSON is parsed.
    for (const std::string& body : {std::string("{\"type\":\"entries\"}\0{{{", 22),
                                    std::string(R"({"type":"show","entry":"link","text":"\u0000abc"})")}) {
        SCOPED_TRACE(body);
        EXPECT_EQ(json::parse(Answer(body)), (json{{"error", "malformed message"}}));
    }
    EXPECT_TRUE(m_delivered.empty());
}

// All switches are on and both messages are well formed, so the caller flag alone causes the
// refusal. Even the harmless question about entries gets the same answer.
TEST_F(HostSessionTest, ForeignCallerGetsNothing) {
    for (const char* body : {R"({"type":"entries"})", R"({"type":"show","entry":"link","text":"x"})"}) {
        SCOPED_TRACE(body);
        const json answer = json::parse(Answer(body, {true, true, true}, false));
        EXPECT_EQ(answer, (json{{"error", "not our extension"}}));
    }
    EXPECT_TRUE(m_delivered.empty());
}

// The same message succeeds when the hand-over does, so the error here comes from the callback
// returning false.
TEST_F(HostSessionTest, UndeliveredTextIsAnError) {
    m_bDeliverable = false;
    const json answer = json::parse(Answer(R"({"type":"show","entry":"link","text":"x"})"));
    EXPECT_TRUE(answer.contains("error"));
    EXPECT_FALSE(answer.contains("shown"));
}

TEST(HostCaller, OnlyOurExtension) {
    struct Case {
        std::vector<const char*> argv;
        bool ours;
    };
    // The cases keep pointers into this string, so it has to outlive them.
    const std::string origin = mosaikon::browsermenu::ChromiumExtensionOrigin();
    // A Chromium browser passes the origin as the first argument, possibly with more after it;
    // Firefox passes the manifest's path first and the extension's id second. An origin without
    // its final slash is refused, and so is the id in first place with no path before it.
    const Case cases[] = {
        {{"host", origin.c_str()}, true},
        {{"host", origin.c_str(), "--parent-window=0"}, true},
        {{"host", "chrome-extension://aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa/"}, false},
        {{"host", "chrome-extension://ldgeejcieehgidbdehajcdilcipbiklb"}, false},
        {{"host", "/home/u/.mozilla/native-messaging-hosts/mosaikon.browser_host.json",
          "browser-menu@mosaikon"},
         true},
        {{"host", "/home/u/.mozilla/native-messaging-hosts/mosaikon.browser_host.json", "other@example.org"},
         false},
        {{"host", "browser-menu@mosaikon"}, false},
        {{"host"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argv.size() > 1 ? c.argv[1] : "no argument");
        // The vector has no null pointer after its last element, unlike a real argv, so the count
        // is the only bound: for the last row it is 1 and there is no argv[1] to read.
        EXPECT_EQ(IsOurExtension(static_cast<int>(c.argv.size()), c.argv.data()), c.ours);
    }
}

} // namespace
