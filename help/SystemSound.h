// The system's sounds, as the help viewer plays them.
#pragma once

#include <QObject>

namespace help {

// Sound kinds of MessageBeep.
inline constexpr unsigned MB_ICONINFORMATION = 0x40;

// Plays the system's sound of that kind (the desktop has one bell for all).
void MessageBeep(unsigned type);

// Tells who wants to know that a sound was played.
class CSystemSound : public QObject {
    Q_OBJECT
public:
    static CSystemSound& Instance();

signals:
    void played(unsigned type);
};

} // namespace help
