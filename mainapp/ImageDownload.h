// Downloading the image a listed web address names: the body is streamed
// into a temporary file, the user chooses where to save it, and the file is
// copied there. The temporary file never outlives the call.
#pragma once

#include "app/ImageDownloadCommand.h"
#include "app/ImageDownloadRules.h"
#include "platform/DesktopServices.h"

#include <string>
#include <string_view>

class QUrl;
class QWidget;

namespace mosaikon {

// The progress dialog's object name, and the dynamic property on it that
// holds the number of bytes received so far.
inline constexpr const char* DOWNLOAD_PROGRESS_NAME = "downloadProgress";
inline constexpr const char* BYTES_RECEIVED_PROPERTY = "bytesReceived";

// Fetches the address (CP932, or UTF-8 when keptAsUtf8; an "http://" or
// "https://" address with an image ending) and
// offers the body for saving. Modal: while the transfer runs a progress
// dialog owned by owner shows the bytes received and offers Cancel. An answer
// whose status is not a success is never saved: one message names the
// status. Every other failure of the transfer gives one message too, naming
// the address and the reason.
DownloadOutcome DownloadImage(std::string_view address, bool keptAsUtf8, platform::DesktopServices& desktop,
                              QWidget* owner);

// The name the save dialog offers (app/ImageDownloadRules.h) for a parsed address.
std::string SuggestedImageName(const QUrl& url, const std::string& extension);
// How long a transfer may go without a sign of life, on any hop, before it
// fails (60 s; the tests shorten it).
void SetStalledTransferLimit(int milliseconds);

// The limit in effect (MAX_DOWNLOAD_BYTES; the tests lower it).
void SetDownloadSizeLimit(long long bytes);

} // namespace mosaikon
