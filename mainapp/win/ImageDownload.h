// Downloading the image a listed web address names, over WinHTTP (http and
// https, the system's proxy settings): the body is streamed into a temporary
// file ("mkn" in the temporary folder), the user chooses where to save it,
// and the file is copied there. The temporary file never outlives the call.
// The rules and messages are app/ImageDownloadRules.h's, as on Linux: only a
// 200 answer is an image, redirects are followed only to http and https
// (never from https to http, at most MAX_REDIRECTS), a server silent for the
// stall limit or an answer over the size limit ends the transfer, and every
// failure is one message naming the address.
#pragma once

#include <windows.h>
// The services' own names, not the file dialogs' macros.
#undef GetSaveFileName
#undef GetOpenFileName

#include "app/ImageDownloadCommand.h"
#include "app/ImageDownloadRules.h"
#include "platform/DesktopServices.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace mosaikon::win {

// Watches a transfer that runs on another thread, and stops it.
class TransferControl {
public:
    // From any thread: the transfer ends as Cancelled as soon as it can.
    void Cancel();
    bool Cancelled() const { return m_bCancelled; }

    std::atomic<long long> received{0}; // bytes of the body written so far
    std::atomic<long long> announced{-1}; // its announced length, -1 when none

    // The transfer's request, so that Cancel can close it under a blocking call.
    bool Attach(void* request);
    void Detach(void* request);

private:
    std::mutex m_mutex;
    void* m_pRequest = nullptr;
    std::atomic<bool> m_bCancelled{false};
};

struct TransferResult {
    enum Kind {
        Complete, // the whole body of a 200 answer is in the file
        Refused, // an error status or a redirect not followed
        Failed, // no connection, a silent server, a broken answer, a TLS or file failure, too large
        Cancelled,
    } kind = Failed;
    std::string message; // Refused, Failed: what to tell the user
};

// Fetches address (UTF-8, "http://" or "https://") into the file at path, on
// the calling thread.
TransferResult TransferToFile(const std::string& address, const std::string& path, TransferControl& control);

// How long a transfer may go without a sign of life (STALLED_TRANSFER_MS; the
// tests shorten it), and the size limit (MAX_DOWNLOAD_BYTES; the tests lower it).
void SetStalledTransferLimit(int milliseconds);
void SetDownloadSizeLimit(long long bytes);

// The command: address is the row's text (CP932, or UTF-8 when keptAsUtf8).
// While the transfer runs on a worker thread, a modal progress dialog owned
// by owner shows the bytes received and offers Cancel; the window stays
// responsive. Messages and the save dialog go through desktop.
DownloadOutcome DownloadImage(HWND owner, std::string_view address, bool keptAsUtf8,
                              platform::DesktopServices& desktop);

// The command with the transfer run by run (the tests run it directly).
using TransferRunner = std::function<TransferResult(const std::string& address, const std::string& path)>;
DownloadOutcome DownloadImageWith(std::string_view address, bool keptAsUtf8,
                                  platform::DesktopServices& desktop, const TransferRunner& run);

} // namespace mosaikon::win
