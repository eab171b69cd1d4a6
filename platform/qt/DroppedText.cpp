#include "platform/qt/DroppedText.h"

#include "platform/Files.h"
#include "platform/TextCodec.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace platform {
namespace {

KeptText FileText(std::string bytes) {
    std::optional<InputText> read = TextOfInput(bytes, InputEncoding::Auto);
    // A byte-order mark before bytes that are no UTF-8: they stay as they are.
    if (!read) return {std::move(bytes), false};
    return std::move(read->text);
}

} // namespace

bool DropMayCarryText(const QMimeData& data) { return data.hasText() || data.hasUrls(); }

DroppedText TextOfDrop(const QMimeData& data) {
    const QList<QUrl> urls = data.urls();
    if (urls.size() == 1 && urls.front().isLocalFile()) {
        const QFileInfo file(urls.front().toLocalFile());
        const std::string name = file.fileName().toStdString();
        if (!file.isFile()) return {std::nullopt, name + " はファイルではありません。"};
        if (file.size() > MAX_DROPPED_FILE_SIZE)
            return {std::nullopt, name + " は大きすぎます (1 MB まで)。"};
        std::optional<std::string> bytes = ReadWholeFile(file.absoluteFilePath().toStdString());
        if (!bytes) return {std::nullopt, name + " を読み込めません。"};
        return {FileText(std::move(*bytes)), {}};
    }
    if (urls.size() > 1 && urls.front().isLocalFile())
        return {std::nullopt, "ドロップできるファイルは 1 つだけです。"};
    if (data.hasText()) return {TextFromUtf8(data.text().toStdString()), {}};
    return {std::nullopt, "テキストがありません。"};
}

} // namespace platform
