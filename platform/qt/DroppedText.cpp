/*
 * Gets text from a drop: a single local file wins over text offered beside it.
 */
#include "platform/qt/DroppedText.h"

#include <QMimeData>
#include <QUrl>

namespace platform {

bool DropMayCarryText(const QMimeData& data) { return data.hasText() || data.hasUrls(); }

DroppedText TextOfDrop(const QMimeData& data) {
    const QList<QUrl> urls = data.urls();
    if (urls.size() == 1 && urls.front().isLocalFile())
        return TextOfDroppedFile(urls.front().toLocalFile().toStdString());
    // Tested before the text, so several files are refused even when the drop also carries text.
    if (urls.size() > 1 && urls.front().isLocalFile()) return {std::nullopt, ONE_FILE_ONLY_TEXT};
    if (data.hasText()) return {TextFromUtf8(data.text().toStdString()), {}};
    return {std::nullopt, NO_TEXT_DROPPED_TEXT};
}

} // namespace platform
