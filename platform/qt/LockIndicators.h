// The status bar's lock indicators (Kana, Caps, Num, Scroll). The state is read
// from XKB when the program runs on X11; elsewhere the indicators stay hidden.
// An indicator is shown only while its lock is on.
#pragma once

#include <QObject>

#include <array>

class QLabel;
class QStatusBar;
class QTimer;

class CLockIndicators : public QObject {
    Q_OBJECT
public:
    enum Lock { Kana, Caps, Num, Scroll, LockCount };

    explicit CLockIndicators(QStatusBar* bar);
    QLabel* Label(Lock lock) const { return m_labels[lock]; }
    // The text a pane shows while its lock is on ("KANA", "CAP", "NUM", "SCRL").
    static QString OnText(Lock lock);
    // Whether the lock states can be read here.
    bool Available() const { return m_pDisplay != nullptr; }
    void Refresh();

private:
    std::array<QLabel*, LockCount> m_labels{};
    void* m_pDisplay = nullptr; // X11 Display*
    std::array<unsigned long, LockCount> m_atoms{}; // indicator name atoms, 0 when unknown
    QTimer* m_pTimer = nullptr;
};
