/*
 * Takes one listed address through to a saved file, and the first step that fails decides the
 * outcome. The bytes go into a temporary file first, so the save dialog comes up only after a
 * complete transfer. The fetching is left to the caller's function, which reports back through
 * FetchedImage.
 */
#include "app/ImageDownloadCommand.h"

#include "app/AppTexts.h"
#include "app/ImageDownloadRules.h"
#include "platform/Files.h"
#include "platform/TextNotice.h"

#include <optional>

namespace mosaikon {
namespace {

// Removes the temporary file on every way out.
class TempFileGuard {
public:
    explicit TempFileGuard(std::string path) : m_strPath(std::move(path)) {}
    ~TempFileGuard() { platform::RemoveFile(m_strPath); }
    // Copying is off because a second guard for the same path would remove the file while the
    // first still needs it.
    TempFileGuard(const TempFileGuard&) = delete;
    TempFileGuard& operator=(const TempFileGuard&) = delete;

private:
    std::string m_strPath;
};

} // namespace

DownloadOutcome RunImageDownload(std::string_view address, bool keptAsUtf8,
                                 platform::DesktopServices& desktop, const ImageFetch& fetch) {
    // The transfer and its messages get this converted text, while the ending is judged on the
    // address as listed.
    const std::string shown = platform::TextToShow(address, keptAsUtf8);
    const std::string tempPath = platform::CreateUniqueTempFile("mkn", ".tmp");
    if (tempPath.empty()) {
        desktop.ShowMessage(TransferErrorMessage(shown, DOWNLOAD_NO_TEMP_FILE),
                            platform::MessageIcon::Warning);
        return DownloadOutcome::TransferFailed;
    }
    // Set up before the transfer, so that the file lasts until the copy below is done.
    const TempFileGuard guard(tempPath);
    const std::optional<ImageSaveChoice> choice = SaveChoiceFor(address);
    if (!CanOpenInBrowser(address) || !choice) return DownloadOutcome::TransferFailed;

    const FetchedImage fetched = fetch(shown, tempPath);
    switch (fetched.kind) {
    case FetchedImage::Complete: break;
    case FetchedImage::Cancelled: return DownloadOutcome::Cancelled;
    case FetchedImage::Refused:
    case FetchedImage::Failed:
        if (!fetched.message.empty()) desktop.ShowMessage(fetched.message, platform::MessageIcon::Warning);
        return fetched.kind == FetchedImage::Refused ? DownloadOutcome::HttpError
                                                     : DownloadOutcome::TransferFailed;
    }

    // The name comes from the address the transfer reports, the extension from the listed one, so
    // a different nameAddress changes only the former.
    const std::optional<std::string> path =
        desktop.GetSaveFileName({choice->filter}, choice->defaultExtension,
                                SuggestedImageName(fetched.nameAddress, choice->defaultExtension));
    if (!path || path->empty()) return DownloadOutcome::NotSaved;
    std::string reason;
    if (!platform::CopyFileAtomically(tempPath, *path, &reason)) {
        desktop.ShowMessage(app::FileOpenErrorText(*path, reason));
        return DownloadOutcome::SaveFailed;
    }
    desktop.FileWritten(*path);
    return DownloadOutcome::Saved;
}

} // namespace mosaikon
