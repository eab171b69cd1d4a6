/*
 * Fetches pasted text from Qt's clipboard, which needs a QGuiApplication, and checks for text
 * first so that an empty string differs from none.
 */
#include "platform/qt/Clipboard.h"

#include "platform/TextCodec.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace platform {

bool ClipboardHasText() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

std::optional<std::string> ClipboardText() {
    if (!ClipboardHasText()) return std::nullopt;
    return Utf8ToCp932(QGuiApplication::clipboard()->text().toStdString());
}

} // namespace platform
