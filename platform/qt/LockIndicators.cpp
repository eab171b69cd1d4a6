#include "platform/qt/LockIndicators.h"

#include "platform/LockIndicatorTexts.h"

#include <QGuiApplication>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>

// Last: Xlib's macros (None, Bool, Status) would clash with Qt's headers.
#include <X11/XKBlib.h>

namespace {
const char* const LOCK_ATOMS[CLockIndicators::LockCount] = {"Kana", "Caps Lock", "Num Lock", "Scroll Lock"};
}

QString CLockIndicators::OnText(Lock lock) {
    return QString::fromLatin1(platform::LOCK_INDICATOR_TEXTS[lock]);
}

CLockIndicators::CLockIndicators(QStatusBar* bar) : QObject(bar) {
    for (int i = 0; i < LockCount; ++i) {
        auto* label = new QLabel(bar);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setAlignment(Qt::AlignCenter);
        // Shown only while its lock is on, as wide as its text: blank boxes
        // would take the room the status bar's notices need.
        label->hide();
        bar->addPermanentWidget(label);
        m_labels[i] = label;
    }

#if QT_CONFIG(xcb)
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
            m_pDisplay = x11->display();
    }
#endif
    if (!m_pDisplay) return;
    // XKB has no event that reaches us through Qt for every lock change, so the
    // state is polled; it is one round trip per indicator.
    for (int i = 0; i < LockCount; ++i)
        m_atoms[i] = XInternAtom(static_cast<Display*>(m_pDisplay), LOCK_ATOMS[i], True);
    m_pTimer = new QTimer(this);
    m_pTimer->setInterval(250);
    connect(m_pTimer, &QTimer::timeout, this, &CLockIndicators::Refresh);
    m_pTimer->start();
    Refresh();
}

void CLockIndicators::Refresh() {
    if (!m_pDisplay) return;
    auto* display = static_cast<Display*>(m_pDisplay);
    for (int i = 0; i < LockCount; ++i) {
        const Atom atom = m_atoms[i];
        Bool on = False;
        if (atom == None || !XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr)) on = False;
        const QString text = on ? OnText(static_cast<Lock>(i)) : QString();
        if (m_labels[i]->text() != text) {
            m_labels[i]->setText(text);
            m_labels[i]->setVisible(on);
        }
    }
}
