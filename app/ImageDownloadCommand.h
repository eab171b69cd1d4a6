// The list's image download as a command, whatever the toolkit fetches with:
// a temporary file, the transfer, the save dialog and the copy to the chosen
// file, with one message for whatever fails.
#pragma once

#include "platform/DesktopServices.h"

#include <functional>
#include <string>
#include <string_view>

namespace mosaikon {

enum class DownloadOutcome {
    Saved, // written to the chosen file
    NotSaved, // the save dialog was cancelled
    SaveFailed, // the copy to the chosen file failed (reported)
    HttpError, // an error status or a redirect not followed (reported)
    TransferFailed, // no temporary file, no connection, a failed read or write, a silent
    // server, an untrusted certificate or a body over MAX_DOWNLOAD_BYTES (each reported)
    Cancelled, // the user cancelled the transfer
};

// What a transfer into the temporary file gave.
struct FetchedImage {
    enum Kind { Complete, Refused, Failed, Cancelled } kind = Failed;
    std::string message; // Refused, Failed: what to tell the user (nothing when empty)
    std::string nameAddress; // Complete: the address the offered file name comes from
};
// Fetches the address (UTF-8, as shown) into the file at tempPath.
using ImageFetch = std::function<FetchedImage(const std::string& address, const std::string& tempPath)>;

// The command for a listed text (CP932, or UTF-8 when keptAsUtf8) that
// CanDownloadImage allows. The temporary file ("mkn" in the system's
// temporary folder) is gone when it returns, whatever happened.
DownloadOutcome RunImageDownload(std::string_view address, bool keptAsUtf8,
                                 platform::DesktopServices& desktop, const ImageFetch& fetch);

} // namespace mosaikon
