// End to end on a real X server: the real Mosaikon started with a Japanese
// text, a second start handing it another text, and the symbol read back from
// a screenshot of the X screen by zbarimg.
#include "tests/mainapp/MainAppTestSupport.h"
#include "tests/support/XServer.h"

#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>

using namespace mainapp_test;

namespace {

class EndToEndTest : public FrameFixture {
protected:
    QProcessEnvironment Environment(const QString& display) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("MOSAIKON_INI"), m_iniPath);
        env.insert(QStringLiteral("MOSAIKON_INSTANCE"),
                   QStringLiteral("MosaikonE2E-%1").arg(QCoreApplication::applicationPid()));
        return env;
    }
    // Screenshot of the whole X screen, decoded by zbarimg as raw bytes.
    std::string ScreenSymbol(const QProcessEnvironment& env) const {
        const QString shot = m_dir.filePath(QStringLiteral("screen.png"));
        QProcess import;
        import.setProcessEnvironment(env);
        import.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), shot});
        if (!import.waitForFinished(15000) || import.exitCode() != 0) return {};
        QProcess zbar;
        zbar.start(QStringLiteral("zbarimg"),
                   {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sbinary"), shot});
        if (!zbar.waitForFinished(15000) || zbar.exitCode() != 0) return {};
        return zbar.readAllStandardOutput().toStdString();
    }
    // Screenshots until the screen shows the text's symbol (the window may
    // still be mapping); what was read last.
    std::string WaitForScreenSymbol(const QProcessEnvironment& env, const std::string& text) const {
        std::string seen;
        for (int i = 0; i < 60 && seen != text; ++i) {
            seen = ScreenSymbol(env);
            if (seen != text) QTest::qWait(250);
        }
        return seen;
    }
};

TEST_F(EndToEndTest, HandOverShowsTheSecondTextOnTheXScreen) {
    for (const char* tool : {"Xvfb", "import", "zbarimg"})
        ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) << tool;
    XServer x;
    ASSERT_TRUE(x.Start());
    const QProcessEnvironment env = Environment(x.Display());

    QProcess first;
    first.setProcessEnvironment(env);
    first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    first.start(QStringLiteral(MOSAIKON_BIN_DIR "/Mosaikon"),
                {QStringLiteral("日本語のテキストをQRコードに")});
    ASSERT_TRUE(first.waitForStarted(5000));
    EXPECT_EQ(WaitForScreenSymbol(env, Sjis("日本語のテキストをQRコードに")),
              Sjis("日本語のテキストをQRコードに"));

    QProcess second;
    second.setProcessEnvironment(env);
    second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    second.start(QStringLiteral(MOSAIKON_BIN_DIR "/Mosaikon"),
                 {QStringLiteral("二番目の起動から渡したテキスト")});
    ASSERT_TRUE(second.waitForFinished(15000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(WaitForScreenSymbol(env, Sjis("二番目の起動から渡したテキスト")),
              Sjis("二番目の起動から渡したテキスト"));
    EXPECT_EQ(first.state(), QProcess::Running);

    first.terminate();
    if (!first.waitForFinished(5000)) first.kill();
}

} // namespace
