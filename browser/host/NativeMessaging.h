// The browsers' native-messaging frames: a 32-bit length in the machine's own
// byte order, then that many bytes of UTF-8 JSON; the same both ways.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace browserhost {

// Far more than a link, an image address or a selection needs; a longer frame
// is refused unread.
inline constexpr std::uint32_t MAX_MESSAGE_SIZE = 1u << 20;

enum class FrameStatus {
    Message, // body holds one whole message
    End, // the browser closed the stream between two messages
    TooLong, // the length exceeds MAX_MESSAGE_SIZE (body not read)
    Truncated, // the stream ended inside a length or a body
};

struct Frame {
    FrameStatus status;
    std::string body;
};

// Reads one frame from fd (blocking).
Frame ReadFrame(int fd);
// Writes one frame to fd; false when it could not be written whole.
bool WriteFrame(int fd, std::string_view body);
// The bytes of one frame, for the tests.
std::string EncodeFrame(std::string_view body);

} // namespace browserhost
