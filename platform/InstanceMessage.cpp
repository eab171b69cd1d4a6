/*
 * Builds and checks the bytes of the hand-over in memory, without any input or output: HandOver
 * sends what EncodeMessage makes and gives the reply to IsAcknowledgement, while ParseHeader and
 * EncodeAnswer are their counterparts.
 */
#include "platform/InstanceChannel.h"

namespace platform::instance {

std::string EncodeMessage(std::string_view text, bool keptAsUtf8) {
    std::string message;
    message.reserve(HEADER_SIZE + text.size());
    message.append(MAGIC, sizeof MAGIC);
    message += static_cast<char>(VERSION);
    message += static_cast<char>(keptAsUtf8 ? FLAG_UTF8 : 0);
    // The length is not checked here; HandOver refuses a text over MAX_TEXT_LENGTH before it
    // calls.
    const auto length = static_cast<std::uint32_t>(text.size());
    // Highest byte first: 300 goes out as 00 00 01 2C.
    for (int shift = 24; shift >= 0; shift -= 8) message += static_cast<char>((length >> shift) & 0xFF);
    message.append(text);
    return message;
}

bool IsAcknowledgement(std::string_view answer) {
    // The size test must come first: ReceiveAnswer may return fewer bytes, and answer[4] and
    // answer[5] would then lie outside.
    return answer.size() == static_cast<std::size_t>(ANSWER_SIZE) &&
           answer.substr(0, sizeof MAGIC) == std::string_view(MAGIC, sizeof MAGIC) &&
           static_cast<std::uint8_t>(answer[4]) == VERSION &&
           (static_cast<std::uint8_t>(answer[5]) == ACK_DELIVERED ||
            static_cast<std::uint8_t>(answer[5]) == ACK_QUEUED);
}

std::string EncodeAnswer(std::uint8_t status) {
    std::string answer(MAGIC, sizeof MAGIC);
    answer += static_cast<char>(VERSION);
    answer += static_cast<char>(status);
    return answer;
}

std::optional<MessageHeader> ParseHeader(std::string_view header) {
    if (header.size() != static_cast<std::size_t>(HEADER_SIZE) ||
        header.substr(0, sizeof MAGIC) != std::string_view(MAGIC, sizeof MAGIC) ||
        static_cast<std::uint8_t>(header[4]) != VERSION ||
        (static_cast<std::uint8_t>(header[5]) & ~FLAG_UTF8) != 0)
        return std::nullopt;
    MessageHeader parsed;
    // Without the unsigned cast, a byte from 0x80 up could sign-extend and overwrite the higher
    // bits.
    for (int i = 6; i < HEADER_SIZE; ++i)
        parsed.length = (parsed.length << 8) | static_cast<std::uint8_t>(header[i]);
    if (parsed.length > MAX_TEXT_LENGTH) return std::nullopt;
    parsed.keptAsUtf8 = (static_cast<std::uint8_t>(header[5]) & FLAG_UTF8) != 0;
    return parsed;
}

} // namespace platform::instance
