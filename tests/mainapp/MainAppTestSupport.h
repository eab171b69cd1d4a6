// Shared pieces of the main program's tests: a scratch settings file, the
// frame built the way start-up builds it, and readings of what it shows.
#pragma once

#include "mainapp/MainFrame.h"
#include "mainapp/MosaikonApp.h"
#include "mainapp/Panes.h"
#include "platform/ScriptedDesktopServices.h"
#include "platform/TextCodec.h"
#include "tests/support/DesktopPrinters.h"
#include "tests/support/QrReaders.h"
#include "tests/support/QtPrinters.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mainapp_test {

// CP932 bytes of a UTF-8 literal.
inline std::string Sjis(const char* utf8) { return platform::Utf8ToCp932(utf8); }

inline qroracle::GrayImage ToGray(const QImage& image) {
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    qroracle::GrayImage out(gray.width(), gray.height());
    for (int y = 0; y < gray.height(); ++y)
        for (int x = 0; x < gray.width(); ++x) out.at(x, y) = gray.constScanLine(y)[x];
    return out;
}

// The grabbed picture with a white margin, as a reader wants it.
inline std::optional<qroracle::DecodedSymbol> DecodeGrabSymbol(const QImage& image) {
    QImage padded(image.width() + 40, image.height() + 40, QImage::Format_RGB32);
    padded.fill(Qt::white);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) padded.setPixel(x + 20, y + 20, image.pixel(x, y));
    return qroracle::DecodeWithZxing(ToGray(padded));
}

inline std::optional<std::string> DecodeGrab(const QImage& image) {
    const auto decoded = DecodeGrabSymbol(image);
    if (!decoded) return std::nullopt;
    return decoded->bytes;
}

inline std::vector<std::string> HistoryTexts(mosaikon::CMainFrame& frame) {
    std::vector<std::string> texts;
    QTreeWidgetItem* root = frame.LeftTree()->RootItem();
    for (int i = 0; root && i < root->childCount(); ++i) texts.push_back(mosaikon::ItemText(root->child(i)));
    return texts;
}

inline std::vector<std::string> ListTexts(mosaikon::CMainFrame& frame) {
    std::vector<std::string> texts;
    for (int i = 0; i < frame.ListView()->topLevelItemCount(); ++i)
        texts.push_back(mosaikon::ItemText(frame.ListView()->topLevelItem(i)));
    return texts;
}

// A closed main window deletes itself from the event loop. A close made
// outside any loop (as the tests make it) is deleted by the next pass over
// the deferred deletions, which a nested wait does not make.
inline bool WaitForDestruction(QSignalSpy& destroyed) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return destroyed.count() > 0 || destroyed.wait(5000);
}

// A settings file of its own, an app with the scripted desktop, and the frame.
class FrameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_iniPath = m_dir.filePath(QStringLiteral("Mosaikon.ini"));
        qputenv("MOSAIKON_INI", m_iniPath.toLocal8Bit());
    }
    void TearDown() override {
        m_app.reset();
        qunsetenv("MOSAIKON_INI");
    }
    void WriteIni(const std::string& body) {
        QFile file(m_iniPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << m_iniPath.toStdString();
        file.write(body.data(), static_cast<qint64>(body.size()));
    }
    int IniValue(const char* key, int fallback = -12345) const {
        return platform::ProfileSettings(m_iniPath.toStdString()).GetProfileInt("Setting", key, fallback);
    }
    // keptAsUtf8: the text is UTF-8 that CP932 cannot hold (as the command line gives it).
    mosaikon::CMainFrame& Start(const std::string& text = {}, bool keptAsUtf8 = false) {
        m_app = std::make_unique<mosaikon::CMosaikonApp>(m_desktop);
        mosaikon::CMainFrame* frame = m_app->InitInstance(text, keptAsUtf8);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(frame));
        return *frame;
    }
    mosaikon::CMainFrame& Frame() { return *m_app->MainFrame(); }
    // The symbol view as the screen shows it.
    QImage GrabSymbolView() { return Frame().SymbolView()->grab().toImage(); }

    QTemporaryDir m_dir;
    QString m_iniPath;
    platform::ScriptedDesktopServices m_desktop;
    std::unique_ptr<mosaikon::CMosaikonApp> m_app;
};

} // namespace mainapp_test
