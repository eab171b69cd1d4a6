// Helpers of the web-view tests: waiting on the engine with an event loop and
// a timer, running page script, clicking and typing as a user does.
#pragma once

#include "htmlhost/RHtmlView.h"
#include "htmlhost/ResourcePages.h"
#include "tests/support/GuiWaits.h"
#include "tests/support/QtPrinters.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVariant>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <cmath>

namespace webtest {

// "role:name" of every accessible object from face down, depth first, as a
// screen reader walks the tree (QAccessible::Role numbers).
inline void CollectAccessible(QAccessibleInterface* face, QStringList& found, int depth = 0) {
    if (!face || depth > 40 || found.size() > 5000) return;
    found << QStringLiteral("%1:%2").arg(int(face->role())).arg(face->text(QAccessible::Name).simplified());
    for (int i = 0; i < face->childCount(); ++i) CollectAccessible(face->child(i), found, depth + 1);
}

inline QString AccessibleEntry(QAccessible::Role role, const QString& name) {
    return QStringLiteral("%1:%2").arg(int(role)).arg(name);
}

// Waits until the view's accessible tree holds every wanted entry (the engine
// builds it after the page is shown); found is the last tree seen.
inline bool WaitForAccessible(QWidget& view, const QStringList& wanted, QStringList& found) {
    return QTest::qWaitFor(
        [&] {
            found.clear();
            CollectAccessible(QAccessible::queryAccessibleInterface(&view), found);
            for (const QString& w : wanted)
                if (!found.contains(w)) return false;
            return true;
        },
        20000);
}

// Generous: the first page of a process starts the engine.
inline constexpr int TIMEOUT_MS = 20000;

// Whether the spied signal came, already or within the time allowed. (A spy's
// wait alone looks only for a signal still to come.)
inline bool Arrived(QSignalSpy& spy) { return !spy.isEmpty() || spy.wait(TIMEOUT_MS); }

// A JavaScript string literal holding text.
inline QString JsString(const QString& text) {
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

// Runs script in the page and waits for its value.
inline QVariant RunScript(RHtmlView& view, const QString& script) {
    QVariant result;
    QEventLoop loop;
    bool done = false;
    view.Site()->runJavaScript(script, [&](const QVariant& value) {
        result = value;
        done = true;
        loop.quit();
    });
    QTimer::singleShot(TIMEOUT_MS, &loop, &QEventLoop::quit);
    if (!done) loop.exec();
    EXPECT_TRUE(done) << "script did not finish: " << script.toStdString();
    return result;
}

// Waits until a condition of the page's script holds, one round trip at a
// time: keys reach the page after the calls that sent them have returned.
inline bool WaitForScript(RHtmlView& view, const QString& condition) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < TIMEOUT_MS) {
        if (RunScript(view, QStringLiteral("!!(%1)").arg(condition)).toBool()) return true;
        QTest::qWait(20);
    }
    ADD_FAILURE() << "the page never saw " << condition.toStdString();
    return false;
}

// Whether the page's own script sees the named resource page, fully loaded.
inline bool PageIs(RHtmlView& view, const QString& name) {
    const QString href =
        RunScript(view, QStringLiteral("document.readyState === 'complete' ? location.href : ''")).toString();
    return !href.isEmpty() && htmlhost::ResourceNameOf(QUrl(href)) == name;
}

// Waits until the view has finished loading the named resource page (case
// as stored). A spy made before the action that loads the page sees loads
// that end before the wait starts. The engine may report a load a moment
// before the new page takes the place of the old one in the renderer, so the
// page itself is asked too, one round trip at a time, until the time allowed
// has passed.
inline bool WaitForPage(RHtmlView& view, QSignalSpy& completed, const QString& name) {
    QElapsedTimer clock;
    clock.start();
    bool reported = false;
    while (clock.elapsed() < TIMEOUT_MS) {
        while (!reported && !completed.isEmpty()) {
            const QUrl url = completed.takeFirst().at(0).toUrl();
            reported = htmlhost::ResourceNameOf(url) == name;
        }
        if (!reported) {
            if (!completed.wait(TIMEOUT_MS)) return false;
            continue;
        }
        if (view.GetLocationName() == name && PageIs(view, name)) return true;
    }
    return false;
}

// Loads a page by a name in any case; stored is its name as stored.
inline bool LoadAndWait(RHtmlView& view, const QString& name, const QString& stored = QString()) {
    QSignalSpy completed(&view, &RHtmlView::documentComplete);
    view.LoadFromResource(name);
    return WaitForPage(view, completed, stored.isEmpty() ? name : stored);
}

// A view that was hidden takes its new size a little after it is shown; the
// mouse goes nowhere until the page has it. Waits for that, one round trip to
// the page at a time.
inline bool WaitForLayout(RHtmlView& view) {
    for (int i = 0; i < 200; ++i) {
        const QVariantList size =
            RunScript(view, QStringLiteral("[window.innerWidth, window.innerHeight]")).toList();
        if (size.size() == 2 && size[0].toInt() == view.Browser()->width() &&
            size[1].toInt() == view.Browser()->height())
            return true;
    }
    return false;
}

// Ctrl+plus, Ctrl+minus and Ctrl+0 typed into the page zoom it: the view's
// zoom factor steps, and the page lays itself out in fewer CSS pixels.
inline void ExpectZoomByKeys(RHtmlView& view, QWidget* input) {
    const auto pageWidth = [&] { return RunScript(view, QStringLiteral("window.innerWidth")).toInt(); };
    const auto waitForWidth = [&](int expected) {
        for (int i = 0; i < 200; ++i)
            if (std::abs(pageWidth() - expected) <= 1) return true;
        return false;
    };
    // the page's width at 100 %, in CSS pixels as in device pixels
    const int width = pageWidth();
    ASSERT_GT(width, 100);
    input->setFocus(Qt::OtherFocusReason); // the page has the keys
    ASSERT_TRUE(input->hasFocus());
    struct Step {
        const char* keys;
        double factor;
    };
    const Step steps[] = {{"Ctrl++", 1.1}, {"Ctrl+=", 1.25}, {"Ctrl+;", 1.5}, {"Ctrl+-", 1.25},
                          {"Ctrl+0", 1.0}, {"Ctrl+-", 0.9},  {"Ctrl+0", 1.0}, {"Ctrl++", 1.1}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.keys);
        // the keys go to the page of the active window, as a user's do
        input->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(input->window(), ACTIVATION_TIMEOUT_MS));
        input->setFocus(Qt::OtherFocusReason);
        QTest::keySequence(input, QKeySequence(QString::fromLatin1(step.keys)));
        EXPECT_TRUE(QTest::qWaitFor([&] { return qFuzzyCompare(view.Browser()->zoomFactor(), step.factor); },
                                    TIMEOUT_MS))
            << view.Browser()->zoomFactor();
        EXPECT_TRUE(waitForWidth(qRound(width / step.factor))) << pageWidth() << " of " << width;
    }
    QTest::keySequence(input, QKeySequence(QStringLiteral("Ctrl+0")));
    EXPECT_TRUE(waitForWidth(width));
}

// The widget that receives the browser's input events.
inline QWidget* InputWidget(RHtmlView& view) {
    QWidget* proxy = view.Browser()->focusProxy();
    return proxy ? proxy : view.Browser();
}

// The centre of an element in view coordinates, from its bounding box.
inline QPoint CentreOf(RHtmlView& view, const QString& selector) {
    const QVariantList box =
        RunScript(view, QStringLiteral("(function(){var r=document.querySelector(%1).getBoundingClientRect();"
                                       "return [r.left + r.width / 2, r.top + r.height / 2];})()")
                            .arg(JsString(selector)))
            .toList();
    if (box.size() != 2) return QPoint(-1, -1);
    return QPoint(qRound(box[0].toDouble()), qRound(box[1].toDouble()));
}

// Waits until the page has drawn two frames: input that comes earlier, right
// after a page load, may be dropped by the browser. The page tells by touching
// its title (and putting it back).
inline bool WaitForPaint(RHtmlView& view) {
    QSignalSpy titled(view.Site(), &QWebEnginePage::titleChanged);
    RunScript(view, QStringLiteral("requestAnimationFrame(function () { requestAnimationFrame(function () {"
                                   "  var title = document.title; document.title = title + '\u200b';"
                                   "  document.title = title; }); });"));
    return Arrived(titled);
}

// A left click on the element, with real mouse events.
inline void Click(RHtmlView& view, const QString& selector) {
    EXPECT_TRUE(WaitForPaint(view)) << "before clicking " << selector.toStdString();
    const QPoint at = CentreOf(view, selector);
    QTest::mouseMove(InputWidget(view), at);
    QTest::mouseClick(InputWidget(view), Qt::LeftButton, Qt::NoModifier, at);
}

inline QMenu* VisibleMenu() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(w); menu && menu->isVisible()) return menu;
    return nullptr;
}

inline QWidget* VisibleDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->isModal()) return w;
    return nullptr;
}

} // namespace webtest
