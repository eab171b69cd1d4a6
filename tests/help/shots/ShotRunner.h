// The screenshot drivers: the real programs' windows driven step by step
// from a timer (so that steps go on while a modal dialog or a menu runs its
// own loop), and captured from the screen as the X server shows them.
// Not a test: scripts/take_screenshots.sh runs the drivers under Xvfb.
#pragma once

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <vector>

namespace shots {

struct Step {
    const char* what;
    std::function<bool()> ready; // the state the step needs has been reached
    std::function<void()> act;
};

class ShotRunner {
public:
    // Captures go to outDir (created when missing).
    explicit ShotRunner(const QString& outDir) : m_dir(outDir) { QDir().mkpath(outDir); }

    void Add(const char* what, std::function<bool()> ready, std::function<void()> act) {
        m_steps.push_back({what, std::move(ready), std::move(act)});
    }
    void Add(const char* what, std::function<void()> act) {
        Add(
            what, [] { return true; }, std::move(act));
    }

    // Starts the steps; each runs once its state has been reached and has
    // stood for a moment (so the window has painted). The program ends with
    // 0 after the last step, with 1 when a state is not reached in time.
    void Start() {
        m_timer.setInterval(100);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
        m_clock.start();
        m_timer.start();
    }

    // The screen's pixels of each widget's window, in the order given (a
    // menu after the window it opens over), on white where none of them is.
    bool Capture(const QString& name, std::initializer_list<const QWidget*> widgets) const {
        QRect area;
        for (const QWidget* w : widgets)
            if (w && w->isVisible()) area = area.united(w->frameGeometry());
        QScreen* screen = QGuiApplication::primaryScreen();
        QImage shot(area.size(), QImage::Format_RGB32);
        shot.fill(Qt::white);
        QPainter painter(&shot);
        for (const QWidget* w : widgets) {
            if (!w || !w->isVisible()) continue;
            const QRect r = w->frameGeometry();
            painter.drawPixmap(r.topLeft() - area.topLeft(),
                               screen->grabWindow(0, r.x(), r.y(), r.width(), r.height()));
        }
        painter.end();
        const bool saved = !area.isEmpty() && shot.save(m_dir.filePath(name), "PNG");
        std::fprintf(stderr, "%s %s (%dx%d)\n", saved ? "captured" : "FAILED", qPrintable(name), area.width(),
                     area.height());
        if (!saved) m_bFailed = true;
        return saved;
    }

private:
    void Tick() {
        if (m_next >= m_steps.size()) {
            m_timer.stop();
            QApplication::exit(m_bFailed ? 1 : 0);
            // A modal loop may still run: close what is open.
            for (QWidget* w : QApplication::topLevelWidgets()) w->close();
            return;
        }
        Step& step = m_steps[m_next];
        if (!step.ready()) {
            m_readySince = -1;
            if (m_clock.elapsed() - m_stepStart > TIMEOUT_MS) {
                std::fprintf(stderr, "timed out: %s\n", step.what);
                m_bFailed = true;
                m_next = m_steps.size();
            }
            return;
        }
        if (m_readySince < 0) m_readySince = m_clock.elapsed();
        if (m_clock.elapsed() - m_readySince < SETTLE_MS) return;
        std::fprintf(stderr, "step: %s\n", step.what);
        ++m_next;
        m_readySince = -1;
        m_stepStart = m_clock.elapsed();
        step.act();
    }

    static constexpr qint64 TIMEOUT_MS = 30000;
    static constexpr qint64 SETTLE_MS = 600;

    QDir m_dir;
    std::vector<Step> m_steps;
    size_t m_next = 0;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_stepStart = 0;
    qint64 m_readySince = -1;
    mutable bool m_bFailed = false;
};

// The widget of type T that is the active modal window, or null.
template <typename T>
T* ModalOf() {
    QWidget* w = QApplication::activeModalWidget();
    return w && w->isVisible() ? qobject_cast<T*>(w) : nullptr;
}

} // namespace shots
