/*
 * Rings the desktop bell, then reports the requested kind through one shared object.
 */
#include "help/SystemSound.h"

#include <QApplication>

namespace help {

CSystemSound& CSystemSound::Instance() {
    static CSystemSound sound;
    return sound;
}

void MessageBeep(unsigned type) {
    QApplication::beep();
    emit CSystemSound::Instance().played(type);
}

} // namespace help
