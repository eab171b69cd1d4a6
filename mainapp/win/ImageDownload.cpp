/*
 * Fetches an image over HTTP or HTTPS into a file while a modal dialog shows how far it has come.
 * DownloadImage gives RunImageDownload a runner; TransferWithProgress starts a worker thread for
 * it, and Fetch sends the request there, follows redirects one by one and writes the body. The
 * worker and the dialog share one TransferControl: the worker stores byte counts and the open
 * request in it, a timer in the dialog reads the counts, and Cancel closes the request to break a
 * blocked call. The dialog closes after the worker has reported its end.
 */
#include "mainapp/win/ImageDownload.h"

#include "app/AppTexts.h"
#include "app/MosaikonTexts.h"
#include "mainapp/win/DialogTemplate.h"
#include "platform/Files.h"
#include "platform/TextNotice.h"
#include "platform/win/WideText.h"

#include <commctrl.h>
#include <winhttp.h>

#include <algorithm>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace mosaikon::win {
namespace {

using platform::win::Utf8;
using platform::win::Wide;

// The body moves through a buffer of this size; nothing else of the image is
// held in memory.
constexpr DWORD PIECE_SIZE = 64 * 1024;
// Read on the transfer's thread without a lock, so both limits are to be set while no transfer
// runs.
int g_nStalledTransferMs = STALLED_TRANSFER_MS;
long long g_nDownloadSizeLimit = MAX_DOWNLOAD_BYTES;

// Owns one WinHTTP handle and closes it at the end of its scope. Copying is off because two owners
// would close the same handle twice; release gives the handle up to whoever closes it instead.
class Internet {
public:
    explicit Internet(HINTERNET handle = nullptr) : m_handle(handle) {}
    ~Internet() {
        if (m_handle) ::WinHttpCloseHandle(m_handle);
    }
    Internet(const Internet&) = delete;
    Internet& operator=(const Internet&) = delete;
    HINTERNET get() const { return m_handle; }
    HINTERNET release() { return std::exchange(m_handle, nullptr); }

private:
    HINTERNET m_handle;
};

// WinHTTP's own codes have their texts in winhttp.dll.
std::string NetworkErrorText(DWORD error) {
    // FormatMessageW allocates the buffer and stores its address here, hence the cast below; it
    // has to go back through LocalFree.
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_HMODULE |
                                              FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                          ::GetModuleHandleW(L"winhttp.dll"), error, 0,
                                          reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = length && text ? std::wstring(text, length) : std::wstring();
    if (text) ::LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
        message.pop_back();
    if (message.empty()) return platform::win::ErrorText(error);
    return Utf8(message);
}

// The certificate's faults as the system names them.
std::string CertificateFaults(DWORD flags) {
    const struct {
        DWORD flag;
        HRESULT code;
    } faults[] = {
        {WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CA, CERT_E_UNTRUSTEDROOT},
        {WINHTTP_CALLBACK_STATUS_FLAG_CERT_CN_INVALID, CERT_E_CN_NO_MATCH},
        {WINHTTP_CALLBACK_STATUS_FLAG_CERT_DATE_INVALID, CERT_E_EXPIRED},
        {WINHTTP_CALLBACK_STATUS_FLAG_CERT_REVOKED, CRYPT_E_REVOKED},
        {WINHTTP_CALLBACK_STATUS_FLAG_CERT_REV_FAILED, CRYPT_E_REVOCATION_OFFLINE},
        {WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CERT, CERT_E_INVALID_POLICY},
        {WINHTTP_CALLBACK_STATUS_FLAG_CERT_WRONG_USAGE, CERT_E_WRONG_USAGE},
    };
    std::string text;
    // One flag word can name several faults: an expired certificate for another host gives two
    // texts joined by a semicolon. A flag that is not in the table adds nothing, so the result can
    // be empty.
    for (const auto& f : faults) {
        if (!(flags & f.flag)) continue;
        if (!text.empty()) text += "; ";
        text += platform::win::ErrorText(static_cast<DWORD>(f.code));
    }
    return text;
}

// WinHTTP calls this during the send when the certificate fails. The context is the address of the
// hop's secureFailures in Run, and the bits are added to it rather than stored, so that a second
// call keeps the first one's.
void CALLBACK OnSecureFailure(HINTERNET, DWORD_PTR context, DWORD status, LPVOID information, DWORD length) {
    if (status == WINHTTP_CALLBACK_STATUS_SECURE_FAILURE && context && information && length >= sizeof(DWORD))
        *reinterpret_cast<DWORD*>(context) |= *static_cast<DWORD*>(information);
}

// The address as sent: the host in its ASCII form, everything else
// percent-encoded where it is not plain ASCII, the fragment left out.
std::wstring RequestAddress(const std::string& address) {
    std::string encoded;
    const std::size_t start = address.find("://");
    const std::size_t hostStart = start == std::string::npos ? 0 : start + 3;
    const std::size_t hostEnd = std::min(address.find_first_of("/?#", hostStart), address.size());
    const std::wstring host = Wide(address.substr(hostStart, hostEnd - hostStart));
    // Kept as it is when IdnToAscii can't convert it. The first call only asks for the length.
    std::wstring asciiHost = host;
    if (const int needed = ::IdnToAscii(0, host.c_str(), static_cast<int>(host.size()), nullptr, 0);
        needed > 0) {
        asciiHost.resize(static_cast<std::size_t>(needed));
        ::IdnToAscii(0, host.c_str(), static_cast<int>(host.size()), asciiHost.data(), needed);
    }
    for (std::size_t i = hostEnd; i < address.size(); ++i) {
        const auto c = static_cast<unsigned char>(address[i]);
        if (c == '#') break;
        // A percent sign passes unchanged, so an address that is already encoded isn't encoded
        // twice. A space, 0x20, becomes %20, and each byte of a UTF-8 character gets its own
        // triple: é, 0xC3 0xA9, becomes %C3%A9.
        if (c <= 0x20 || c >= 0x7f ||
            std::string_view("\"<>\\^`{|}").find(static_cast<char>(c)) != std::string_view::npos) {
            static const char hex[] = "0123456789ABCDEF";
            encoded += '%';
            encoded += hex[c >> 4];
            encoded += hex[c & 15];
        } else {
            encoded += static_cast<char>(c);
        }
    }
    return Wide(address.substr(0, hostStart)) + asciiHost + Wide(encoded);
}

// Gives a header's value, or nothing when the answer has none. The first query passes no buffer
// and must fail with ERROR_INSUFFICIENT_BUFFER to report the size in bytes; other errors are taken
// as a missing header.
std::optional<std::wstring> Header(HINTERNET request, DWORD query) {
    DWORD size = 0;
    ::WinHttpQueryHeaders(request, query, WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &size,
                          WINHTTP_NO_HEADER_INDEX);
    if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return std::nullopt;
    std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
    if (!::WinHttpQueryHeaders(request, query, WINHTTP_HEADER_NAME_BY_INDEX, value.data(), &size,
                               WINHTTP_NO_HEADER_INDEX))
        return std::nullopt;
    value.resize(size / sizeof(wchar_t));
    return value;
}

// One hop: the request sent and its answer's head received.
struct Hop {
    Internet connection;
    Internet request;
    DWORD secureFailures = 0;
};

// One transfer to one file. Run goes through the hops, Body stores the final answer, and Failure
// turns an error code into the message for either.
class Fetch {
public:
    Fetch(const std::string& path, TransferControl& control) : m_strPath(path), m_control(control) {}
    TransferResult Run(const std::string& address);

private:
    TransferResult Failure(const std::string& address, DWORD error, DWORD secureFailures) const;
    TransferResult Body(HINTERNET request, const std::string& address);

    std::string m_strPath;
    TransferControl& m_control;
};

TransferResult Refused(std::string message) { return {TransferResult::Refused, std::move(message)}; }
TransferResult Failed(std::string message) { return {TransferResult::Failed, std::move(message)}; }

TransferResult Fetch::Failure(const std::string& address, DWORD error, DWORD secureFailures) const {
    // This comes first because Cancel closes the request under a blocked call, which then fails
    // with an error that would otherwise be shown as a network fault.
    if (m_control.Cancelled()) return {TransferResult::Cancelled, {}};
    // (Wine reports the socket's own timeout.)
    if (error == ERROR_WINHTTP_TIMEOUT || error == WSAETIMEDOUT)
        return Failed(TransferErrorMessage(address, StalledReason(g_nStalledTransferMs)));
    if (secureFailures != 0) return Failed(CertificateErrorMessage(CertificateFaults(secureFailures)));
    if (error == ERROR_WINHTTP_SECURE_FAILURE)
        return Failed(CertificateErrorMessage(NetworkErrorText(error)));
    return Failed(TransferErrorMessage(address, NetworkErrorText(error)));
}

TransferResult Fetch::Run(const std::string& first) {
    // The user's proxy settings; the system's own when it has no such choice.
    HINTERNET opened = ::WinHttpOpen(L"Mosaikon", WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME,
                                     WINHTTP_NO_PROXY_BYPASS, 0);
    if (!opened)
        opened = ::WinHttpOpen(L"Mosaikon", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                               WINHTTP_NO_PROXY_BYPASS, 0);
    const Internet session(opened);
    if (!session.get()) return Failure(first, ::GetLastError(), 0);
    // Silence for too long on any step of any hop ends the transfer.
    ::WinHttpSetTimeouts(session.get(), g_nStalledTransferMs, g_nStalledTransferMs, g_nStalledTransferMs,
                         g_nStalledTransferMs);

    std::string address = first;
    for (int redirects = 0;; ++redirects) {
        const std::wstring wide = RequestAddress(address);
        URL_COMPONENTS parts{};
        parts.dwStructSize = sizeof parts;
        // A length other than zero with a null pointer makes WinHttpCrackUrl point into the
        // address instead of copying, so wide has to outlive parts. The pieces aren't terminated
        // and are read by their lengths.
        parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = parts.dwSchemeLength = 1;
        if (!::WinHttpCrackUrl(wide.c_str(), static_cast<DWORD>(wide.size()), 0, &parts) ||
            (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS))
            return Failure(address, ::GetLastError(), 0);
        const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
        // Path and query together, already percent-encoded by RequestAddress, which is why the
        // request is opened with escaping disabled.
        std::wstring object = std::wstring(parts.lpszUrlPath, parts.dwUrlPathLength) +
                              std::wstring(parts.lpszExtraInfo, parts.dwExtraInfoLength);
        if (object.empty()) object = L"/";

        Internet connection(::WinHttpConnect(session.get(), host.c_str(), parts.nPort, 0));
        if (!connection.get()) return Failure(address, ::GetLastError(), 0);
        // Always from the server, never a cache on the way; the file's bytes
        // as the server has them; redirects are ours to check.
        Internet request(
            ::WinHttpOpenRequest(connection.get(), L"GET", object.c_str(), nullptr, WINHTTP_NO_REFERER,
                                 WINHTTP_DEFAULT_ACCEPT_TYPES,
                                 WINHTTP_FLAG_ESCAPE_DISABLE | WINHTTP_FLAG_ESCAPE_DISABLE_QUERY |
                                     (parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0)));
        if (!request.get()) return Failure(address, ::GetLastError(), 0);
        DWORD policy = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
        ::WinHttpSetOption(request.get(), WINHTTP_OPTION_REDIRECT_POLICY, &policy, sizeof policy);
        // With cookies off, WinHTTP doesn't send one hop's cookies along to the next.
        DWORD disabled = WINHTTP_DISABLE_REDIRECTS | WINHTTP_DISABLE_COOKIES;
        ::WinHttpSetOption(request.get(), WINHTTP_OPTION_DISABLE_FEATURE, &disabled, sizeof disabled);
        DWORD secureFailures = 0;
        DWORD_PTR context = reinterpret_cast<DWORD_PTR>(&secureFailures);
        ::WinHttpSetOption(request.get(), WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context);
        ::WinHttpSetStatusCallback(request.get(), OnSecureFailure, WINHTTP_CALLBACK_FLAG_SECURE_FAILURE, 0);
        const wchar_t headers[] =
            L"Cache-Control: no-cache\r\nPragma: no-cache\r\nAccept-Encoding: identity\r\n";
        // From here Cancel may close the request from the dialog's thread. Both request and
        // m_control now hold the handle, so every way out below passes request.release() to
        // Detach, which closes it unless Cancel already has; leaving it to the destructor as well
        // would close it twice. A refused Attach leaves the handle with request.
        if (!m_control.Attach(request.get())) return {TransferResult::Cancelled, {}};
        const bool sent = ::WinHttpSendRequest(request.get(), headers, static_cast<DWORD>(-1L),
                                               WINHTTP_NO_REQUEST_DATA, 0, 0, 0) &&
                          ::WinHttpReceiveResponse(request.get(), nullptr);
        // Read before Detach, whose closing call could change it.
        const DWORD error = sent ? 0 : ::GetLastError();
        if (!sent) {
            m_control.Detach(request.release());
            return Failure(address, error, secureFailures);
        }

        DWORD status = 0, size = sizeof status;
        ::WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                              WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX);
        const std::optional<std::wstring> location = Header(request.get(), WINHTTP_QUERY_LOCATION);
        if (IsFollowedRedirect(static_cast<int>(status)) && location && !location->empty()) {
            m_control.Detach(request.release());
            // The target is worked out from the address of this hop, not the first one, since a
            // Location may be relative to it.
            const std::string target = ResolveAddress(address, Utf8(*location));
            if (!MayRedirect(address, target)) return Refused(RefusedRedirectMessage(target));
            // With MAX_REDIRECTS at 3, say, redirects 0, 1 and 2 are followed and the fourth is
            // refused.
            if (redirects >= MAX_REDIRECTS) return Refused(RedirectLoopMessage(target));
            address = target;
            continue;
        }
        // An error page is not an image, nor is a part of one (206).
        if (status != 200) {
            const std::optional<std::wstring> reason = Header(request.get(), WINHTTP_QUERY_STATUS_TEXT);
            m_control.Detach(request.release());
            return Refused(
                HttpErrorMessage(address, static_cast<int>(status), reason ? Utf8(*reason) : std::string()));
        }
        TransferResult result = Body(request.get(), address);
        m_control.Detach(request.release());
        return result;
    }
}

// Copies the answer's body to the file piece by piece. The file is created only once the announced
// size has passed, and a transfer that fails later leaves what it has written.
TransferResult Fetch::Body(HINTERNET request, const std::string& address) {
    // -1 stands for no Content-Length. It passes the size check and the cut-short check below, and
    // the dialog shows a moving bar for it.
    long long announced = -1;
    if (const std::optional<std::wstring> length = Header(request, WINHTTP_QUERY_CONTENT_LENGTH))
        announced = std::wcstoll(length->c_str(), nullptr, 10);
    // A compressed body's length is not the length of what arrives.
    const bool encoded = Header(request, WINHTTP_QUERY_CONTENT_ENCODING).has_value();
    m_control.announced = announced;
    if (announced > g_nDownloadSizeLimit) return Failed(TooLargeMessage(address, g_nDownloadSizeLimit));

    const HANDLE file = ::CreateFileW(platform::win::WidePath(m_strPath).c_str(), GENERIC_WRITE, 0, nullptr,
                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return Failed(TransferErrorMessage(address, platform::win::ErrorText(::GetLastError())));
    std::vector<char> piece(PIECE_SIZE);
    long long received = 0;
    TransferResult result{TransferResult::Complete, {}};
    for (;;) {
        // What has arrived, at most a piece: a read of more would wait for
        // more than a slow server has sent.
        DWORD available = 0, got = 0;
        if (!::WinHttpQueryDataAvailable(request, &available)) {
            result = Failure(address, ::GetLastError(), 0);
            break;
        }
        // Nothing available after a successful call means the end of the body.
        if (available == 0) break;
        if (!::WinHttpReadData(request, piece.data(), std::min<DWORD>(available, PIECE_SIZE), &got)) {
            result = Failure(address, ::GetLastError(), 0);
            break;
        }
        if (got == 0) break;
        // Checked before the write and in addition to the announced length, which may be absent or
        // not match what arrives.
        if (received + got > g_nDownloadSizeLimit) {
            result = Failed(TooLargeMessage(address, g_nDownloadSizeLimit));
            break;
        }
        DWORD written = 0;
        if (!::WriteFile(file, piece.data(), got, &written, nullptr) || written != got) {
            result = Failed(TransferErrorMessage(address, platform::win::ErrorText(::GetLastError())));
            break;
        }
        received += got;
        m_control.received = received;
    }
    if (!::CloseHandle(file) && result.kind == TransferResult::Complete)
        result = Failed(TransferErrorMessage(address, platform::win::ErrorText(::GetLastError())));
    // A cancel wins over whatever the loop ended with, a complete body included.
    if (m_control.Cancelled()) return {TransferResult::Cancelled, {}};
    // A connection closed short of its Content-Length is a cut image, not an image.
    if (result.kind == TransferResult::Complete && !encoded && announced > received)
        result = Failed(TransferErrorMessage(address, CutShortReason(received, announced)));
    return result;
}

// "1,234,567"
std::string Grouped(long long n) {
    // For 1234567 the commas go in from the right: at 4, giving 1234,567, then at 1, giving
    // 1,234,567. Going this way, an insertion doesn't move the places still to come.
    std::string digits = std::to_string(n);
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(static_cast<std::size_t>(i), ",");
    return digits;
}

std::string ProgressText(long long received, long long total) {
    std::string text = total > 0 ? DOWNLOAD_PROGRESS : DOWNLOAD_PROGRESS_UNSIZED;
    if (const std::size_t at = text.find("%L2"); at != std::string::npos) text.replace(at, 3, Grouped(total));
    if (const std::size_t at = text.find("%L1"); at != std::string::npos)
        text.replace(at, 3, Grouped(received));
    return text;
}

// The progress dialog's controls and its state while it runs.
enum : int { ID_PROGRESS_TEXT = 1001, ID_PROGRESS_BAR = 1002 };
constexpr UINT_PTR POLL_TIMER = 1;

// Points at variables of TransferWithProgress, which outlive the dialog because it is modal.
struct ProgressState {
    TransferControl* control;
    std::atomic<bool>* done;
};

// Shows the counts and fits the bar to them: a share of 1000 once a total is known, a moving
// marquee until then. The style is compared first so that the marquee isn't restarted at every
// tick.
void ShowProgress(HWND dialog, const ProgressState& state) {
    const long long received = state.control->received, total = state.control->announced;
    ::SetDlgItemTextW(dialog, ID_PROGRESS_TEXT, Wide(ProgressText(received, total)).c_str());
    const HWND bar = ::GetDlgItem(dialog, ID_PROGRESS_BAR);
    const LONG_PTR style = ::GetWindowLongPtrW(bar, GWL_STYLE);
    // The bar runs to 1000 whatever the size, which keeps large byte counts out of its 32-bit
    // range: 512 of 2048 bytes gives 250. The min holds it at 1000 when more arrives than was
    // announced.
    if (total > 0) {
        if (style & PBS_MARQUEE) {
            ::SendMessageW(bar, PBM_SETMARQUEE, FALSE, 0);
            ::SetWindowLongPtrW(bar, GWL_STYLE, style & ~PBS_MARQUEE);
        }
        ::SendMessageW(bar, PBM_SETRANGE32, 0, 1000);
        ::SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(std::min(received, total) * 1000 / total), 0);
    } else if (!(style & PBS_MARQUEE)) {
        ::SetWindowLongPtrW(bar, GWL_STYLE, style | PBS_MARQUEE);
        ::SendMessageW(bar, PBM_SETMARQUEE, TRUE, 50);
    }
}

INT_PTR CALLBACK ProgressProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null for messages that come before WM_INITDIALOG, WM_SETFONT for one; those go to the
    // default branch, which doesn't use it.
    auto* state = reinterpret_cast<ProgressState*>(::GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        ::SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        state = reinterpret_cast<ProgressState*>(lParam);
        ShowProgress(dialog, *state);
        ::SetTimer(dialog, POLL_TIMER, 100, nullptr);
        return TRUE;
    case WM_TIMER:
        if (state->done->load()) {
            ::KillTimer(dialog, POLL_TIMER);
            ::EndDialog(dialog, IDOK);
        } else {
            ShowProgress(dialog, *state);
        }
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL) {
            // The dialog ends once the transfer has stopped.
            state->control->Cancel();
            ::EnableWindow(::GetDlgItem(dialog, IDCANCEL), FALSE);
        }
        return TRUE;
    case WM_CLOSE: ::SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0); return TRUE;
    default: return FALSE;
    }
}

// Runs the transfer on a worker thread while the modal progress dialog runs.
TransferResult TransferWithProgress(HWND owner, const std::string& address, const std::string& path) {
    // The worker uses these through references, so they have to stay alive until the join below.
    TransferControl control;
    std::atomic<bool> done{false};
    TransferResult result;
    std::thread worker([&] {
        result = TransferToFile(address, path, control);
        done = true;
    });
    // The progress bar's class has to be registered before the dialog is made, or creating its
    // control would fail and the dialog with it.
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_PROGRESS_CLASS};
    ::InitCommonControlsEx(&classes);
    DialogTemplate dialog(DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU, 200, 74,
                          "Mosaikon");
    dialog.Add(DialogTemplate::STATIC, SS_LEFT, 7, 7, 186, 10, -1, DOWNLOAD_WORKING);
    dialog.Add(DialogTemplate::STATIC, SS_LEFT, 7, 20, 186, 10, ID_PROGRESS_TEXT);
    dialog.Add(PROGRESS_CLASSW, 0, 7, 33, 186, 10, ID_PROGRESS_BAR);
    dialog.Add(DialogTemplate::BUTTON, BS_DEFPUSHBUTTON | WS_TABSTOP, 143, 53, 50, 14, IDCANCEL,
               BUTTON_CANCEL);
    ProgressState state{&control, &done};
    // Without a dialog (none could be made) the transfer still runs to its end.
    ::DialogBoxIndirectParamW(::GetModuleHandleW(nullptr), dialog.Get(), owner, ProgressProc,
                              reinterpret_cast<LPARAM>(&state));
    // The worker writes result, so it is read only after the join.
    worker.join();
    return result;
}

} // namespace

// Called on the dialog's thread while the worker may be blocked in WinHTTP. The flag is set under
// the same lock as the pointer, so a cancel before Attach makes Attach refuse, and one after it
// closes the request.
void TransferControl::Cancel() {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_bCancelled = true;
    // Closing the request ends a call blocked on it.
    if (m_pRequest) ::WinHttpCloseHandle(std::exchange(m_pRequest, nullptr));
}

bool TransferControl::Attach(void* request) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bCancelled) return false;
    m_pRequest = request;
    return true;
}

// Whoever takes m_pRequest under the lock closes the handle: Cancel swaps the pointer for null, so
// a later Detach finds no match and leaves the handle alone.
void TransferControl::Detach(void* request) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Closed here unless Cancel has closed it already.
    if (m_pRequest == request && request) ::WinHttpCloseHandle(request);
    m_pRequest = nullptr;
}

TransferResult TransferToFile(const std::string& address, const std::string& path, TransferControl& control) {
    Fetch fetch(path, control);
    return fetch.Run(address);
}

void SetStalledTransferLimit(int milliseconds) { g_nStalledTransferMs = milliseconds; }

void SetDownloadSizeLimit(long long bytes) { g_nDownloadSizeLimit = bytes; }

// Lets RunImageDownload do the work around a transfer and supplies the transfer itself,
// translating one result type into the other. The lambda holds run by reference, so it is good
// only during this call.
DownloadOutcome DownloadImageWith(std::string_view address, bool keptAsUtf8,
                                  platform::DesktopServices& desktop, const TransferRunner& run) {
    return RunImageDownload(address, keptAsUtf8, desktop,
                            [&run](const std::string& shown, const std::string& tempPath) {
                                const TransferResult fetched = run(shown, tempPath);
                                FetchedImage image;
                                image.message = fetched.message;
                                switch (fetched.kind) {
                                case TransferResult::Complete:
                                    image.kind = FetchedImage::Complete;
                                    image.nameAddress = shown;
                                    break;
                                case TransferResult::Cancelled: image.kind = FetchedImage::Cancelled; break;
                                case TransferResult::Refused: image.kind = FetchedImage::Refused; break;
                                case TransferResult::Failed: image.kind = FetchedImage::Failed; break;
                                }
                                return image;
                            });
}

// Gives DownloadImageWith the runner that shows the progress dialog over owner; the transfer goes
// on a worker thread, and the runner returns after both have ended.
DownloadOutcome DownloadImage(HWND owner, std::string_view address, bool keptAsUtf8,
                              platform::DesktopServices& desktop) {
    return DownloadImageWith(address, keptAsUtf8, desktop,
                             [owner](const std::string& url, const std::string& path) {
                                 return TransferWithProgress(owner, url, path);
                             });
}

} // namespace mosaikon::win
