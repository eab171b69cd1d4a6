/*
 * Adds an access key in brackets, keeping one closing mark at the end: "Open..." with key O
 * becomes "Open(&O)...".
 */
#include "mainapp/AccessKeys.h"

namespace mosaikon {

QString WithAccessKey(const char* text, char key) {
    QString words = QString::fromUtf8(text);
    QString tail;
    for (const QString& closing : {QStringLiteral("..."), QStringLiteral("。")}) {
        if (words.endsWith(closing)) {
            tail = closing;
            words.chop(closing.size());
            break;
        }
    }
    return words + QStringLiteral("(&") + QLatin1Char(key) + QLatin1Char(')') + tail;
}

} // namespace mosaikon
