// The road by which a later start (or the browser's host) hands a text to the
// running Mosaikon, without Qt: where the instance listens, the framed
// message, and the sending side.
//
// On Windows the instance listens on a named pipe whose name carries the
// user's SID and whose security admits only that user (platform/win/
// InstanceServer is that side). Elsewhere the lock and the socket lie in a
// private per-user directory
// ($XDG_RUNTIME_DIR, or /tmp/<name>-<uid> made with mode 0700, or, when another
// user has taken that name, the same in the user's cache folder). The running
// instance listens on the socket and takes messages only from processes of the
// same user; SingleInstance (platform/qt) is that side.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::instance {

// The hand-over message: MAGIC, VERSION, flags (FLAG_UTF8 or 0), the text
// length as 32-bit big-endian, the text bytes (CP932, or UTF-8 under FLAG_UTF8:
// a text CP932 cannot hold, as the sender's edge found it).
// The answer is MAGIC, VERSION and one status byte (ACK_DELIVERED or ACK_QUEUED).
inline constexpr char MAGIC[4] = {'M', 'S', 'K', 'N'};
inline constexpr std::uint8_t VERSION = 1;
inline constexpr int HEADER_SIZE = 10;
inline constexpr int ANSWER_SIZE = 6;
inline constexpr std::uint8_t ACK_DELIVERED = 0;
inline constexpr std::uint8_t ACK_QUEUED = 1;
inline constexpr std::uint8_t FLAG_UTF8 = 0x01;
// Far more than any symbol holds: a longer text still arrives and is listed.
inline constexpr std::uint32_t MAX_TEXT_LENGTH = 1u << 20;

// The instance's name: "Mosaikon", or $MOSAIKON_INSTANCE (tests run several
// instances side by side).
std::string InstanceName();

#ifdef _WIN32
// The pipe of the instance name for this user: "\\.\pipe\<name>-<SID>"
// (UTF-8), "" when the user's SID cannot be read.
std::string PipeName(const std::string& name);
#else
// The private directory for the instance name ("" when none can be trusted or
// made), and the lock file and the socket inside it. Names are native (UTF-8).
std::string PrivateDirectory(const std::string& name);
// The private directory's place in the shared /tmp, named for the user.
std::string SharedTemporaryDirectory(const std::string& name);
std::string LockFilePath(const std::string& name);
std::string ServerPath(const std::string& name);
#endif

std::string EncodeMessage(std::string_view text, bool keptAsUtf8 = false);
// Whether answer is a whole, positive answer.
bool IsAcknowledgement(std::string_view answer);
// The answer with status (ACK_DELIVERED or ACK_QUEUED).
std::string EncodeAnswer(std::uint8_t status);

// What a message's header says: the text's length and its flag.
struct MessageHeader {
    std::uint32_t length = 0;
    bool keptAsUtf8 = false;
};
// The header of HEADER_SIZE bytes, or nothing when it is not ours: another
// magic or version, an unknown flag, or a text over MAX_TEXT_LENGTH.
std::optional<MessageHeader> ParseHeader(std::string_view header);

// Sends the text to the instance listening under name and waits for its
// acknowledgement, at most timeoutMs. False when nobody of this user listens
// there or no acknowledgement came. The text must not exceed MAX_TEXT_LENGTH.
bool HandOver(const std::string& name, std::string_view text, int timeoutMs, bool keptAsUtf8 = false);

} // namespace platform::instance
