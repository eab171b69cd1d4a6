#include "platform/qt/DroppedText.h"

#include "platform/Files.h"
#include "platform/TextCodec.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace platform {
namespace {

// The file's text, or nothing when its bytes are no text: a zero byte (no
// text file has one; a text would end there) or bytes that are neither UTF-8
// nor CP932.
std::optional<KeptText> FileText(std::string bytes) {
    if (bytes.find('\0') != std::string::npos) return std::nullopt;
    std::optional<InputText> read = TextOfInput(bytes, InputEncoding::Auto);
    // A byte-order mark before bytes that are no UTF-8: not a text either.
    if (!read) return std::nullopt;
    // CP932 as it is, when every character is one (CP932 maps nothing to U+FFFD)
    if (!read->readAsUtf8 && Cp932ToUtf8(read->text.bytes).find("\xEF\xBF\xBD") != std::string::npos)
        return std::nullopt;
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
        std::optional<KeptText> text = FileText(std::move(*bytes));
        if (!text) return {std::nullopt, name + " はテキストファイルではありません。"};
        return {std::move(text), {}};
    }
    if (urls.size() > 1 && urls.front().isLocalFile())
        return {std::nullopt, "ドロップできるファイルは 1 つだけです。"};
    if (data.hasText()) return {TextFromUtf8(data.text().toStdString()), {}};
    return {std::nullopt, "テキストがありません。"};
}

} // namespace platform
