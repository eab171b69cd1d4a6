/*
 * Moves length-prefixed messages over plain file descriptors. ReadFrame takes the length and then
 * the body through ReadExactly, and WriteFrame sends the bytes EncodeFrame builds. Nothing is kept
 * between calls, so after TooLong the unread body is still in the stream and another ReadFrame
 * would take its first bytes for a length.
 */
#include "browser/host/NativeMessaging.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace browserhost {
namespace {

// Reads exactly size bytes; the number read when the stream ends first.
std::size_t ReadExactly(int fd, char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, data + done, size - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            // End of stream and a read error both stop here; the caller sees only the short count.
            break;
        }
    }
    return done;
}

} // namespace

Frame ReadFrame(int fd) {
    std::uint32_t length = 0;
    const std::size_t got = ReadExactly(fd, reinterpret_cast<char*>(&length), sizeof length);
    if (got == 0) return {FrameStatus::End, {}};
    if (got < sizeof length) return {FrameStatus::Truncated, {}};
    // Checked before the body is allocated, since the length comes from the other side.
    if (length > MAX_MESSAGE_SIZE) return {FrameStatus::TooLong, {}};
    std::string body(length, '\0');
    if (ReadExactly(fd, body.data(), length) < length) return {FrameStatus::Truncated, {}};
    return {FrameStatus::Message, std::move(body)};
}

std::string EncodeFrame(std::string_view body) {
    const auto length = static_cast<std::uint32_t>(body.size());
    std::string frame(sizeof length, '\0');
    std::memcpy(frame.data(), &length, sizeof length); // native byte order
    frame.append(body);
    return frame;
}

bool WriteFrame(int fd, std::string_view body) {
    const std::string frame = EncodeFrame(body);
    std::size_t done = 0;
    while (done < frame.size()) {
        // A pipe may take only part of the frame, so the next try continues at done.
        const ssize_t n = ::write(fd, frame.data() + done, frame.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace browserhost
