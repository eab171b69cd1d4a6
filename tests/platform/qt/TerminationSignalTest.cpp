// SIGTERM, SIGINT and SIGHUP end the three programs as their close box does,
// run as the real binaries: the main program writes its settings, the wizard
// deletes its temporary bitmap, and each exits normally. A close the window
// refuses is asked again.
#include "platform/qt/TerminationSignals.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"

#include <QCloseEvent>
#include <QProcess>
#include <QWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

namespace {

// Whether the process has handlers of its own for the three signals (the
// "SigCgt" mask of /proc), i.e. it is far enough to take them.
bool CatchesTheSignals(qint64 pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (!line.starts_with("SigCgt:")) continue;
        const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
        const auto bit = [](int signalNumber) { return 1ull << (signalNumber - 1); };
        return (mask & bit(SIGTERM)) && (mask & bit(SIGINT)) && (mask & bit(SIGHUP));
    }
    return false;
}

std::vector<std::string> Names(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().starts_with(prefix)) names.push_back(entry.path().string());
    return names;
}

struct Program {
    const char* name;
    int signalNumber;
};
const char* SignalName(int signalNumber) {
    return signalNumber == SIGTERM ? "Term" : signalNumber == SIGINT ? "Int" : "Hup";
}
void PrintTo(const Program& p, std::ostream* os) {
    *os << p.name << ", "
        << (p.signalNumber == SIGTERM  ? "SIGTERM"
            : p.signalNumber == SIGINT ? "SIGINT"
                                       : "SIGHUP");
}

class TerminationSignalTest : public ::testing::TestWithParam<Program> {
protected:
    void Start(const char* program) {
        std::filesystem::create_directory(m_dir / "tmp");
        std::filesystem::create_directory(m_dir / "runtime");
        std::filesystem::permissions(m_dir / "runtime", std::filesystem::perms::owner_all);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MOSAIKON_INI"), QString::fromStdString(m_dir / "Mosaikon.ini"));
        env.insert(QStringLiteral("MOSAIKON_INSTANCE"), QStringLiteral("MosaikonSignalTest"));
        env.insert(QStringLiteral("TMPDIR"), QString::fromStdString(m_dir / "tmp"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(m_dir / "runtime"));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(
            QString::fromLatin1(MOSAIKON_BIN_DIR) + QLatin1Char('/') + QString::fromLatin1(program), {});
        ASSERT_TRUE(m_process.waitForStarted(10000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return CatchesTheSignals(m_process.processId()); }, 30000))
            << program << " never took the signals";
    }
    void EndWith(int signalNumber) {
        ASSERT_EQ(::kill(static_cast<pid_t>(m_process.processId()), signalNumber), 0);
        ASSERT_TRUE(m_process.waitForFinished(30000));
        EXPECT_EQ(m_process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(m_process.exitCode(), 0);
    }
    void TearDown() override {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    TempFolder m_dir;
    QProcess m_process;
};

TEST_P(TerminationSignalTest, EndsAsTheCloseBoxDoes) {
    const Program& p = GetParam();
    const std::string program = p.name;
    if (program == "Mosaikon") {
        Start(p.name);
        EXPECT_FALSE(std::filesystem::exists(m_dir / "Mosaikon.ini"));
        EndWith(p.signalNumber);
        // the settings written at close
        const std::string ini = ReadFile(m_dir / "Mosaikon.ini");
        for (const char* key :
             {"WinPosX=", "WinPosY=", "WinWidth=", "WinHeight=", "TreeViewWidth=", "ListViewHeight="})
            EXPECT_NE(ini.find(key), std::string::npos) << key << " in " << ini;
    } else if (program == "Mosaigen") {
        Start(p.name);
        const std::vector<std::string> temp = Names(m_dir / "tmp", "mkn");
        ASSERT_EQ(temp.size(), 1u);
        EXPECT_TRUE(temp[0].ends_with(".bmp"));
        EndWith(p.signalNumber);
        EXPECT_TRUE(Names(m_dir / "tmp", "mkn").empty());
    } else {
        Start(p.name);
        EndWith(p.signalNumber);
    }
}

std::string CaseName(const ::testing::TestParamInfo<Program>& info) {
    return std::string(info.param.name) + SignalName(info.param.signalNumber);
}

INSTANTIATE_TEST_SUITE_P(ThreePrograms, TerminationSignalTest,
                         ::testing::Values(Program{"Mosaikon", SIGTERM}, Program{"Mosaikon", SIGINT},
                                           Program{"Mosaikon", SIGHUP}, Program{"Mosaigen", SIGTERM},
                                           Program{"Mosaigen", SIGINT}, Program{"Mosaigen", SIGHUP},
                                           Program{"MosaikonHelp", SIGTERM}, Program{"MosaikonHelp", SIGINT},
                                           Program{"MosaikonHelp", SIGHUP}),
                         CaseName);

} // namespace

namespace {

// A window that refuses its first closes, as the main window does while a
// batch run goes.
class RefusingWindow : public QWidget {
public:
    int refusals = 2;
    int requests = 0;

protected:
    void closeEvent(QCloseEvent* event) override {
        ++requests;
        if (refusals-- > 0)
            event->ignore();
        else
            event->accept();
    }
};

// In this test process: the signal becomes a close request, asked again
// until the window takes it.
TEST(TerminationSignals, ARefusedCloseIsAskedAgain) {
    RefusingWindow window;
    window.show();
    platform::CloseOnTerminationSignals(&window);
    ASSERT_EQ(::raise(SIGTERM), 0); // still running: the handler only noted it
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 10000));
    EXPECT_EQ(window.requests, 3);
}

} // namespace
