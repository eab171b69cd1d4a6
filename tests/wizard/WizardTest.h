// The wizard's frame on the real engine with scripted desktop services, and
// the steps a user takes through its pages.
#pragma once

#include "platform/ScriptedDesktopServices.h"
#include "platform/SettingsSchema.h"
#include "platform/TextCodec.h"
#include "tests/htmlhost/WebTest.h"
#include "tests/support/DesktopPrinters.h"
#include "wizard/MainFrame.h"
#include "wizard/MainHtmlView.h"
#include "wizard/SaveView.h"
#include "wizard/WizardTexts.h"

#include "tests/support/QrReaders.h"
#include "tests/support/ReadableSizes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

namespace wizardtest {

using namespace webtest;

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::string();
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline bool Exists(const std::string& path) { return std::ifstream(path).good(); }

// A monochrome BMP file as a gray image; nothing when it is not one.
inline std::optional<qroracle::GrayImage> ReadMonochromeBmp(const std::string& path) {
    return qroracle::MonochromeBmpImage(ReadFile(path));
}

class WizardTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // The temporary BMP goes to a folder of this test only.
        qputenv("TMPDIR", m_dir.path().toLocal8Bit());
        m_frame = std::make_unique<wizard::CMainFrame>(m_desktop);
        ASSERT_TRUE(m_frame->Create(platform::settings::DEFAULT_WIZARD_POSITION,
                                    platform::settings::DEFAULT_WIZARD_POSITION));
        QSignalSpy pageDone(PageView(), &RHtmlView::documentComplete);
        QSignalSpy saveDone(SaveView(), &RHtmlView::documentComplete);
        m_frame->show();
        ASSERT_TRUE(WaitForPage(*PageView(), pageDone, QString::fromLatin1(wizard::PAGE_KIND)));
        ASSERT_TRUE(WaitForPage(*SaveView(), saveDone, QString::fromLatin1(wizard::PAGE_SIZE)));
    }

    wizard::CMainHtmlView* PageView() const { return m_frame->PageView(); }
    wizard::CSaveView* SaveView() const { return m_frame->SaveView(); }
    // The view the frame shows.
    RHtmlView* Shown() const {
        return m_frame->Splitter().HiddenColumn() == 0 ? static_cast<RHtmlView*>(SaveView())
                                                       : static_cast<RHtmlView*>(PageView());
    }
    std::string Path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)).toStdString(); }

    // Presses a button (or picks a radio button) of a page with the page's own
    // click, which runs the page's handlers and links as a mouse click does.
    // Real mouse events are left to the host's tests: the engine may drop
    // them for a moment after a view has been hidden and shown again.
    void Press(RHtmlView& view, const QString& selector) {
        RunScript(view, QStringLiteral("document.querySelector(%1).click();").arg(JsString(selector)));
    }

    // Clicks an element of the shown view and waits for the page it leads to
    // (in whichever view shows it).
    bool ClickTo(const QString& selector, RHtmlView* target, const char* page) {
        QSignalSpy done(target, &RHtmlView::documentComplete);
        Press(*Shown(), selector);
        if (WaitForPage(*target, done, QString::fromLatin1(page))) return true;
        ADD_FAILURE() << selector.toStdString() << " did not lead to " << page << " but to "
                      << target->GetLocationURL().toString().toStdString() << " with messages "
                      << m_desktop.Messages().size();
        return false;
    }
    // Clicks an element that sends a command and waits until it has run.
    bool ClickCommand(const QString& selector) {
        RHtmlView* view = Shown();
        QSignalSpy done(view, &RHtmlView::appCommandDone);
        Press(*view, selector);
        return Arrived(done);
    }
    // Runs page script that sends a command and waits until it has run.
    bool ScriptCommand(RHtmlView* view, const QString& script) {
        QSignalSpy done(view, &RHtmlView::appCommandDone);
        RunScript(*view, script);
        return Arrived(done);
    }
    // Fills a field of the shown page, as typed (UTF-8).
    void Fill(const char* id, const char* text) {
        RunScript(*Shown(), QStringLiteral("document.getElementById(%1).value = %2;")
                                .arg(JsString(QString::fromLatin1(id)), JsString(QString::fromUtf8(text))));
    }
    QString FieldValue(RHtmlView* view, const char* id) {
        return RunScript(
                   *view,
                   QStringLiteral("document.getElementById(%1).value").arg(JsString(QString::fromLatin1(id))))
            .toString();
    }
    // Presses next on the kind page with that choice ("" for none), or on a
    // carrier page.
    bool Choose(const char* radioId, const char* nextPage, RHtmlView* target = nullptr) {
        if (*radioId) Press(*Shown(), QStringLiteral("#%1").arg(QString::fromLatin1(radioId)));
        return ClickTo(QStringLiteral("#next"), target ? target : PageView(), nextPage);
    }
    // From the kind page to an input page through the carrier page.
    bool GoToInput(const char* kindId, const char* carrierId, const char* carrierPage,
                   const char* inputPage) {
        if (!carrierId) return Choose(kindId, inputPage);
        return Choose(kindId, carrierPage) && Choose(carrierId, inputPage);
    }
    // Presses next on an input page and waits for the size step.
    bool NextToSizeStep() {
        if (!ClickCommand(QStringLiteral("#next"))) return false;
        return m_frame->Splitter().HiddenColumn() == 0 && Shown() == SaveView();
    }
    // Types a size and presses next; true when the preview page follows.
    bool EnterSize(const char* text, const char* expectedPage) {
        Fill("size", text);
        return ClickTo(QStringLiteral("#next"), SaveView(), expectedPage);
    }

    std::vector<platform::ScriptedDesktopServices::Shown>
    Messages(std::initializer_list<const char*> texts) const {
        std::vector<platform::ScriptedDesktopServices::Shown> out;
        for (const char* t : texts) out.push_back({t, platform::MessageIcon::None});
        return out;
    }

    QTemporaryDir m_dir;
    platform::ScriptedDesktopServices m_desktop;
    std::unique_ptr<wizard::CMainFrame> m_frame;
};

} // namespace wizardtest
