#include "platform/DroppedFile.h"

#include "platform/Files.h"
#include "platform/TextCodec.h"

#include <cerrno>

namespace platform {
namespace {

// The file's text, or nothing when its bytes are no text: a zero byte (no
// text file has one; a text would end there) or bytes that are neither UTF-8
// nor CP932.
std::optional<KeptText> FileText(const std::string& bytes) {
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

DroppedText TextOfDroppedFile(const std::string& path) {
    const std::string name = NameOf(path);
    if (!IsRegularFile(path)) return {std::nullopt, name + " はファイルではありません。"};
    std::optional<std::string> bytes = ReadWholeFile(path, MAX_DROPPED_FILE_SIZE);
    if (!bytes && errno == EFBIG) return {std::nullopt, name + " は大きすぎます (1 MB まで)。"};
    if (!bytes) return {std::nullopt, name + " を読み込めません。"};
    std::optional<KeptText> text = FileText(*bytes);
    if (!text) return {std::nullopt, name + " はテキストファイルではありません。"};
    return {std::move(text), {}};
}

} // namespace platform
