// The real mosaikon-browser-host, started as a browser starts it, talking to a
// running instance in this test process (its own instance name and runtime
// folder), or starting a stand-in for Mosaikon when none runs.
#include "app/browsermenu/BrowserExtension.h"
#include "browser/host/NativeMessaging.h"
#include "platform/InstanceChannel.h"
#include "platform/TextCodec.h"
#include "platform/qt/SingleInstance.h"
#include "tests/browser/HostTestSupport.h"
#include "tests/support/InstancePrinters.h"
#include "tests/support/QtPrinters.h"

#include <QProcess>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstring>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace host_test;
using nlohmann::json;

namespace {

// What one run of the host left behind. The defaults are what Run returns when the host cannot be
// started or has to be killed: exit code -1, no answers and wellFramed still true, so a test that
// checks only wellFramed would not notice such a run.
struct HostRun {
    int exitCode = -1;
    std::vector<json> answers; // one per frame written back
    bool wellFramed = true;
};

// SetUp gives each test its own instance name, runtime folder and settings file; Environment
// passes them to the host process, and StartInstance uses the same name and folder in this
// process, which is how the two sides meet. Run then feeds the host whole frames and splits its
// output back into JSON answers.
class HostProcessTest : public ::testing::Test {
protected:
    // The process id keeps parallel test processes apart and the counter keeps tests within one
    // process apart, giving names such as HostTest-4711-2. The switches are link, selection,
    // image: image is the one left off, and the tests below rely on that.
    void SetUp() override {
        static int counter = 0;
        m_name = "HostTest-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
        m_runtime = m_folder / "run";
        ::mkdir(m_runtime.c_str(), 0700);
        m_ini = WriteSettings(m_folder, {true, true, false});
    }

    QProcessEnvironment Environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MOSAIKON_INSTANCE"), QString::fromStdString(m_name));
        env.insert(QStringLiteral("MOSAIKON_INI"), QString::fromStdString(m_ini));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(m_runtime));
        env.insert(QStringLiteral("MOSAIKON_STAND_IN_LOG"),
                   QString::fromStdString(m_folder / "stand-in.log"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("MOSAIKON_STAND_IN_FDS"),
                   QString::fromStdString(m_folder / "stand-in.fds"));
        return env;
    }

    // Runs the host with these bytes on its standard input; the event loop
    // runs meanwhile, so an instance in this process can answer it.
    HostRun Run(const std::string& input, QStringList arguments = {}, const QString& host = HostBinary(),
                std::function<void()> inChild = {}) {
        // No arguments stands for a call by our own extension in a Chromium browser, so a case
        // with an empty list is a permitted caller.
        if (arguments.isEmpty())
            arguments << QString::fromStdString(mosaikon::browsermenu::ChromiumExtensionOrigin());
        QProcess process;
        // The modifier runs in the child between fork and exec, so it may only make
        // async-signal-safe calls such as dup2.
        if (inChild) process.setChildProcessModifier(inChild);
        process.setProcessEnvironment(Environment());
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start(host, arguments);
        HostRun run;
        if (!process.waitForStarted(5000)) return run;
        process.write(input.data(), static_cast<qint64>(input.size()));
        // Once the input is written, the host sees the end of its standard input; without this it
        // would go on waiting for another frame.
        process.closeWriteChannel();
        QSignalSpy finished(&process, &QProcess::finished);
        // The spy's wait spins the event loop; QProcess::waitForFinished would block this thread
        // without dispatching events.
        if (!finished.wait(60000)) {
            process.kill();
            process.waitForFinished();
            return run;
        }
        // exitCode() means something only after a normal exit. A crash becomes -1, which no test
        // expects.
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        QByteArray out = process.readAllStandardOutput();
        // Takes one frame off the front per round: four bytes of length, then that many bytes of
        // JSON. {"shown":true} is 14 bytes, so its frame needs 18. A leftover of one to three
        // bytes, or a body shorter than announced, ends the loop with wellFramed false.
        while (!out.isEmpty()) {
            std::uint32_t length = 0;
            if (out.size() < 4) {
                run.wellFramed = false;
                break;
            }
            std::memcpy(&length, out.constData(), 4);
            if (out.size() < 4 + static_cast<qsizetype>(length)) {
                run.wellFramed = false;
                break;
            }
            // With exceptions turned off, a body that is not JSON becomes a discarded value in the
            // list instead of ending the test with a throw.
            run.answers.push_back(json::parse(out.mid(4, length).toStdString(), nullptr, false));
            out.remove(0, 4 + length);
        }
        return run;
    }

    static QString HostBinary() { return QStringLiteral(MOSAIKON_BIN_DIR "/mosaikon-browser-host"); }

    // Building the message through the JSON library escapes quotes and line breaks in the text.
    // dump() throws on ill-formed UTF-8, so such bytes need a hand-written body.
    static std::string Show(const char* entry, const std::string& text) {
        return browserhost::EncodeFrame(json{{"type", "show"}, {"entry", entry}, {"text", text}}.dump());
    }

    // A running instance under our name, here in this process.
    std::unique_ptr<platform::SingleInstance> StartInstance() {
        // Must come before the instance is created: it runs in this process, which Environment
        // does not touch, and has to use the same runtime folder as the host.
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(m_runtime));
        auto instance = std::make_unique<platform::SingleInstance>(QString::fromStdString(m_name));
        // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_EQ(instance->Acquire(QByteArray(), 1000), platform::SingleInstance::Role::Primary);
        instance->StartDelivering();
        return instance;
    }

    // The variable belongs to the whole process, so it would otherwise carry over into the next
    // test.
    void TearDown() override { qunsetenv("XDG_RUNTIME_DIR"); }

    TempFolder m_folder;
    std::string m_name, m_runtime, m_ini;
};

// Sends three frames in one go and expects three answers in the same order; the entries question
// is answered but hands nothing to the instance.
TEST_F(HostProcessTest, ShowReachesTheRunningInstanceAsCp932) {
    auto instance = StartInstance();
    QSignalSpy received(instance.get(), &platform::SingleInstance::textReceived);
    const std::string input = browserhost::EncodeFrame(R"({"type":"entries"})") +
                              Show("selection", "日本語の表示テキスト") +
                              Show("link", "http://127.0.0.1/a?b=1&c=2");
    const HostRun run = Run(input);
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_TRUE(run.wellFramed);
    // The outer parentheses keep the macro from splitting its arguments at the commas inside the
    // braces. The JSON library reads a list of pairs that begin with strings as an object, not as
    // an array.
    EXPECT_EQ(run.answers, (std::vector<json>{
                               json{{"entries", {{"link", true}, {"selection", true}, {"image", false}}}},
                               json{{"shown", true}},
                               json{{"shown", true}},
                           }));
    // ASSERT, because the lines below index into the recorded signals.
    ASSERT_EQ(received.count(), 2);
    EXPECT_EQ(received[0][0].toByteArray().toStdString(), platform::Utf8ToCp932("日本語の表示テキスト"));
    EXPECT_EQ(received[1][0].toByteArray().toStdString(), "http://127.0.0.1/a?b=1&c=2");
}

// One instance and one spy serve all the cases, so a text that slipped through in any of them
// shows up in the count after the loop.
TEST_F(HostProcessTest, RefusedMessagesHandNothingOver) {
    auto instance = StartInstance();
    QSignalSpy received(instance.get(), &platform::SingleInstance::textReceived);
    std::string tooLong(4, '\0');
    const std::uint32_t length = browserhost::MAX_MESSAGE_SIZE + 1;
    std::memcpy(tooLong.data(), &length, 4);
    // The other characters of this message come to exactly 40, so the body is exactly one byte
    // over the limit and is valid JSON: its length is the only ground for refusing it. The cut and
    // the padding below then change nothing, but keep the frame right if the message's wording
    // changes.
    const std::string body =
        json{{"type", "show"}, {"entry", "link"}, {"text", std::string(length - 40, 'a')}}.dump();
    tooLong += body.substr(0, length); // the frame's length, whatever follows
    tooLong.resize(4 + length, ' ');

    struct Case {
        const char* name;
        std::string input;
        QStringList arguments;
        int exitCode;
        std::vector<json> answers;
    };
    // A frame that is too long or cut short ends the host with exit code 1; a message that is
    // refused inside a sound frame gets an error answer and exit code 0. The second case also
    // shows that the host reads on after a malformed message. The truncated one keeps the 4 length
    // bytes and 16 of the body, and gets no answer at all.
    const Case cases[] = {
        {"over 1 MiB", tooLong, {}, 1, {json{{"error", "message too long"}}}},
        {"malformed, then well-formed but switched off",
         browserhost::EncodeFrame("{\"type\":\"show\",") + Show("image", "http://127.0.0.1/i.png"),
         {},
         0,
         {json{{"error", "malformed message"}}, json{{"error", "entry is off"}}}},
        {"truncated", Show("link", "http://127.0.0.1/").substr(0, 20), {}, 1, {}},
        {"zero bytes: after the value, and in the text",
         browserhost::EncodeFrame(std::string("{\"type\":\"entries\"}\0{{{", 22)) +
             browserhost::EncodeFrame(R"({"type":"show","entry":"link","text":"\u0000abc"})"),
         {},
         0,
         {json{{"error", "malformed message"}}, json{{"error", "malformed message"}}}},
        {"foreign origin",
         Show("link", "http://127.0.0.1/"),
         {QStringLiteral("chrome-extension://aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa/")},
         0,
         {json{{"error", "not our extension"}}}},
        {"foreign Firefox extension",
         Show("link", "http://127.0.0.1/"),
         {QStringLiteral("/tmp/x.json"), QStringLiteral("other@example.org")},
         0,
         {json{{"error", "not our extension"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HostRun run = Run(c.input, c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.wellFramed);
        EXPECT_EQ(run.answers, c.answers);
    }
    EXPECT_EQ(received.count(), 0);
    // Firefox's way of naming us is taken
    const HostRun firefox =
        Run(Show("link", "http://127.0.0.1/ff"),
            {QStringLiteral("/tmp/x.json"), QString::fromUtf8(mosaikon::browsermenu::FIREFOX_EXTENSION_ID)});
    // The same instance and spy do receive a permitted text, so the count of zero above was not
    // due to a dead connection.
    EXPECT_EQ(firefox.answers, (std::vector<json>{json{{"shown", true}}}));
    ASSERT_EQ(received.count(), 1);
    EXPECT_EQ(received[0][0].toByteArray(), QByteArray("http://127.0.0.1/ff"));
}

// With no instance running the host starts the Mosaikon beside it (here a
// stand-in under that name, in a folder with a copy of the host), without
// arguments, and hands the text over once it listens.
TEST_F(HostProcessTest, NoMosaikonRunningStartsOne) {
    namespace fs = std::filesystem;
    const fs::path bin = m_folder / "bin";
    fs::create_directories(bin);
    fs::copy_file(HostBinary().toStdString(), bin / "mosaikon-browser-host");
    fs::create_symlink(MOSAIKON_BIN_DIR "/mosaikon_stand_in", bin / "Mosaikon");
    ASSERT_FALSE(platform::instance::HandOver(m_name, "nobody listens", 200));

    // Quotes and an option-like word would show up as damage if the text travelled on a command
    // line.
    const std::string text = "選択された\"テキスト\" --version";
    const HostRun run =
        Run(Show("selection", text), {}, QString::fromStdString((bin / "mosaikon-browser-host").string()));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.answers, (std::vector<json>{json{{"shown", true}}}));
    // The whole file is compared, so a second delivery would fail as well as a changed byte.
    EXPECT_EQ(ReadFile(m_folder / "stand-in.log"),
              QByteArray::fromStdString(platform::Utf8ToCp932(text)).toHex().toStdString() + "\n");
}

// The browser may leave descriptors open in the host (here a pipe on fd 4):
// the Mosaikon it starts gets standard input, output and error only.
TEST_F(HostProcessTest, StartedMosaikonGetsOnlyTheStandardStreams) {
    namespace fs = std::filesystem;
    const fs::path bin = m_folder / "bin";
    fs::create_directories(bin);
    fs::copy_file(HostBinary().toStdString(), bin / "mosaikon-browser-host");
    fs::create_symlink(MOSAIKON_BIN_DIR "/mosaikon_stand_in", bin / "Mosaikon");
    int extra[2];
    ASSERT_EQ(::pipe(extra), 0); // no close-on-exec, as a browser's might be
    // dup2 leaves its copy without close-on-exec, so descriptor 4 is open in the host after exec.
    // The lambda refers to the local pipe, which stays open here until Run has returned.
    const HostRun run =
        Run(Show("link", "http://127.0.0.1/fd"), {},
            QString::fromStdString((bin / "mosaikon-browser-host").string()), [&] { ::dup2(extra[1], 4); });
    ::close(extra[0]);
    ::close(extra[1]);
    EXPECT_EQ(run.answers, (std::vector<json>{json{{"shown", true}}}));
    EXPECT_EQ(ReadFile(m_folder / "stand-in.fds"), "0 1 2");
}

// The folder holds the host but nothing named Mosaikon. The host still exits with 0, as the
// failure is reported in its answer; the wording of the error is left open.
TEST_F(HostProcessTest, NoMosaikonToStartIsAnError) {
    namespace fs = std::filesystem;
    const fs::path bin = m_folder / "bin";
    fs::create_directories(bin);
    fs::copy_file(HostBinary().toStdString(), bin / "mosaikon-browser-host");
    const HostRun run = Run(Show("link", "http://127.0.0.1/"), {},
                            QString::fromStdString((bin / "mosaikon-browser-host").string()));
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.answers.size(), 1u);
    EXPECT_TRUE(run.answers[0].contains("error"));
}

} // namespace
