// The rules of the list's context menu and of the image download, whatever
// the toolkit: which commands a listed text enables, what the save dialog
// offers, where a redirect may lead, and the download's messages. The menu's
// rules work on the list's CP932 text as it stands (ASCII compared without
// case); addresses for the network and the messages are UTF-8.
#pragma once

#include "app/MosaikonTexts.h"
#include "platform/DesktopServices.h"

#include <optional>
#include <string>
#include <string_view>

namespace mosaikon {

enum ListCommand : int {
    ID_OPEN_IN_BROWSER = 32777,
    ID_DOWNLOAD_IMAGE = 32793,
};

// "ブラウザで表示(&B)": the text begins with "http://" or "https://".
bool CanOpenInBrowser(std::string_view text);
// "Mosaikonでダウンロード(&Q)": a web address that ends with ".jpg", ".jpeg",
// ".png" or ".gif".
bool CanDownloadImage(std::string_view text);

// The list's commands: the context menu's items and, after a separator, the
// edit menu's, enabled by the listed text.
struct ListCommandItem {
    int command;
    const char* text;
    const char* prompt;
    bool (*enabled)(std::string_view text);
};
inline constexpr ListCommandItem LIST_COMMANDS[] = {
    {ID_OPEN_IN_BROWSER, MENU_OPEN_IN_BROWSER, PROMPT_OPEN_IN_BROWSER, CanOpenInBrowser},
    {ID_DOWNLOAD_IMAGE, MENU_DOWNLOAD_IMAGE, PROMPT_DOWNLOAD_IMAGE, CanDownloadImage},
};
// nullptr for a number that is none of them.
const ListCommandItem* ListCommandOf(int command);

// What the save dialog offers for an image address, by its ending.
struct ImageSaveChoice {
    std::string defaultExtension; // "jpg"
    platform::FileFilter filter; // {"JPEG (*.jpg)", "*.jpg"}
};
// Empty when the address has none of the four image endings.
std::optional<ImageSaveChoice> SaveChoiceFor(std::string_view address);

// The name the save dialog offers for a (percent-encoded) address: the last
// part of its path, decoded, as a bare name (nothing that leaves the folder,
// hides the file or cannot be typed), or "image", with the image's extension.
std::string SuggestedImageName(std::string_view address, const std::string& extension);

// No image is larger: an answer that would exceed it (announced or received)
// ends the transfer, so that an endless answer cannot fill the disk.
inline constexpr long long MAX_DOWNLOAD_BYTES = 256LL << 20;
// Redirects followed at most; one more is taken for a loop.
inline constexpr int MAX_REDIRECTS = 50;
// How long a transfer may go without a sign of life, on any hop.
inline constexpr int STALLED_TRANSFER_MS = 60 * 1000;

// The statuses whose Location is followed.
bool IsFollowedRedirect(int status);
// The address a Location names, resolved against the address it came from
// (both UTF-8, percent-encoded as sent).
std::string ResolveAddress(std::string_view base, std::string_view reference);
// Whether a redirect from one address to the other is followed: http and
// https only, never from https to http.
bool MayRedirect(std::string_view from, std::string_view to);

// The message for an error status, e.g. 404 "Not Found", naming the address
// that answered with it.
std::string HttpErrorMessage(const std::string& address, int status, const std::string& reason);
// The message for a server certificate that is not trusted, naming the error.
std::string CertificateErrorMessage(const std::string& error);
// The message for a transfer that failed (refused, unknown host, silent
// server, broken connection, TLS failure, a file that could not be written).
std::string TransferErrorMessage(const std::string& address, const std::string& reason);
// The messages for redirects that were not followed: too many of them (a
// loop), or one to an address we do not go to. target is the address the
// server named.
std::string RedirectLoopMessage(const std::string& target);
std::string RefusedRedirectMessage(const std::string& target);
// The message for an answer over the limit, naming the address and the limit in MiB.
std::string TooLargeMessage(const std::string& address, long long limitBytes);
// The reasons of TransferErrorMessage for a server that went silent for
// stalledMs, and for a connection that closed after received of announced bytes.
std::string StalledReason(int stalledMs);
std::string CutShortReason(long long received, long long announced);

} // namespace mosaikon
