#include "mainapp/ImageDownload.h"
#include "app/MosaikonTexts.h"

#include "app/AppTexts.h"
#include "mainapp/ListContextMenu.h"
#include "platform/Files.h"
#include "platform/TextCodec.h"
#include "platform/TextNotice.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSslError>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace mosaikon {
namespace {

// The body and the copy move through a buffer of this size; nothing else of
// the image is held in memory.
constexpr qint64 PIECE_SIZE = 64 * 1024;
// How much the network layer may buffer ahead of us.
constexpr qint64 READ_AHEAD = 4 * PIECE_SIZE;
// A server that sends nothing for this long has gone away; the limit holds
// for every hop of a redirected request.
int g_nStalledTransferMs = 60 * 1000;
long long g_nDownloadSizeLimit = MAX_DOWNLOAD_BYTES;

// Deletes the temporary file when the command ends, however it ends.
class TempFileGuard {
public:
    explicit TempFileGuard(std::string path) : m_strPath(std::move(path)) {}
    ~TempFileGuard() { platform::RemoveFile(m_strPath); }
    TempFileGuard(const TempFileGuard&) = delete;
    TempFileGuard& operator=(const TempFileGuard&) = delete;

private:
    std::string m_strPath;
};

// Bytes received, a bar when the length is known, and Cancel.
class CDownloadProgressDialog : public QDialog {
public:
    explicit CDownloadProgressDialog(QWidget* owner) : QDialog(owner) {
        setObjectName(QString::fromLatin1(DOWNLOAD_PROGRESS_NAME));
        setWindowTitle(QStringLiteral("Mosaikon"));
        setModal(true);
        auto* layout = new QVBoxLayout(this);
        m_pLabel = new QLabel(this);
        m_pBar = new QProgressBar(this);
        m_pBar->setTextVisible(false);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
        buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8(BUTTON_CANCEL));
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        layout->addWidget(new QLabel(QString::fromUtf8(DOWNLOAD_WORKING), this));
        layout->addWidget(m_pLabel);
        layout->addWidget(m_pBar);
        layout->addWidget(buttons);
        SetReceived(0, -1);
    }

    // total < 0: the server did not say how long the body is.
    void SetReceived(qint64 received, qint64 total) {
        setProperty(BYTES_RECEIVED_PROPERTY, received);
        if (total > 0) {
            m_pLabel->setText(QString::fromUtf8(DOWNLOAD_PROGRESS).arg(received).arg(total));
            m_pBar->setRange(0, 1000);
            m_pBar->setValue(static_cast<int>(std::min<qint64>(received, total) * 1000 / total));
        } else {
            m_pLabel->setText(QString::fromUtf8(DOWNLOAD_PROGRESS_UNSIZED).arg(received));
            m_pBar->setRange(0, 0); // busy
        }
    }

private:
    QLabel* m_pLabel = nullptr;
    QProgressBar* m_pBar = nullptr;
};

struct FetchResult {
    enum Kind { Complete, HttpError, Failed, Cancelled } kind = Failed;
    int status = 0;
    QString reason;
    QString certificateError; // why the server's certificate was not trusted
    bool tooLarge = false; // over the size limit, announced or received
    std::string redirectError; // the message for a redirect that was not followed
    QString failure; // Failed: why, in the network layer's (or our) words
    QUrl failedUrl; // Failed: the address of the hop that failed
};

// Streams the body of url into the file at path while a modal progress
// dialog runs.
FetchResult FetchToFile(const QUrl& url, const std::string& path, QWidget* owner) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        FetchResult unopened;
        unopened.failure = file.errorString();
        unopened.failedUrl = url;
        return unopened;
    }

    // the user's proxy settings (on Linux the *_proxy variables)
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    QNetworkAccessManager manager; // no cache is installed
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Mosaikon"));
    // always from the server, never from a cache on the way
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Pragma", "no-cache");
    // the file's bytes as the server has them, no transfer encoding to undo
    request.setRawHeader("Accept-Encoding", "identity");

    CDownloadProgressDialog dialog(owner);
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    reply->setReadBufferSize(READ_AHEAD);

    FetchResult result;
    bool stopped = false; // aborted by us: error status, write failure or Cancel
    bool finished = false;
    bool writeFailed = false;
    bool stalled = false;
    qint64 received = 0;
    std::vector<char> piece(static_cast<std::size_t>(PIECE_SIZE));

    const auto stop = [&] {
        stopped = true;
        reply->abort();
    };
    // Silence for too long on any hop ends the transfer as a failure.
    QTimer stallTimer;
    stallTimer.setSingleShot(true);
    stallTimer.setInterval(g_nStalledTransferMs);
    QObject::connect(&stallTimer, &QTimer::timeout, &dialog, [&] {
        if (finished || stopped) return;
        stalled = true;
        stop();
    });
    const auto alive = [&] { stallTimer.start(); };
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &dialog, alive);
    QObject::connect(reply.get(), &QNetworkReply::redirected, &dialog, alive);
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &dialog, alive);
    QObject::connect(reply.get(), &QNetworkReply::encrypted, &dialog, alive);
    stallTimer.start();
    // A redirect that was not followed is reported as what it is, not as
    // the status of the last answer.
    const auto redirectRefused = [&] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status < 300 || status > 399 || reply->error() == QNetworkReply::NoError) return false;
        const QUrl target = reply->url().resolved(reply->header(QNetworkRequest::LocationHeader).toUrl());
        const std::string where = target.toString().toStdString();
        result.redirectError = reply->error() == QNetworkReply::TooManyRedirectsError
                                   ? RedirectLoopMessage(where)
                                   : RefusedRedirectMessage(where);
        return true;
    };
    // An error page is not an image: stop at the first sight of its status.
    const auto statusRefused = [&] {
        const QVariant code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!code.isValid()) return false;
        const int status = code.toInt();
        // Only the whole resource is an image: 206 Partial Content is not.
        if (status == 200) return false;
        result.status = status;
        result.reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        return true;
    };
    const auto drain = [&] {
        if (stopped) return;
        if (redirectRefused()) return;
        if (statusRefused()) {
            stop();
            return;
        }
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        if (announced.isValid() && announced.toLongLong() > g_nDownloadSizeLimit) {
            result.tooLarge = true;
            stop();
            return;
        }
        while (reply->bytesAvailable() > 0) {
            const qint64 n = reply->read(piece.data(), PIECE_SIZE);
            if (n <= 0) break;
            if (received + n > g_nDownloadSizeLimit) {
                result.tooLarge = true;
                stop();
                return;
            }
            if (file.write(piece.data(), n) != n) {
                writeFailed = true;
                stop();
                return;
            }
            received += n;
        }
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        dialog.SetReceived(received, length.isValid() ? length.toLongLong() : -1);
    };
    // A certificate that is not trusted ends the transfer: it is never ignored.
    QObject::connect(reply.get(), &QNetworkReply::sslErrors, &dialog, [&](const QList<QSslError>& errors) {
        if (!errors.isEmpty() && result.certificateError.isEmpty())
            result.certificateError = errors.front().errorString();
    });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &dialog, drain);
    QObject::connect(reply.get(), &QNetworkReply::finished, &dialog, [&] {
        if (finished) return;
        finished = true;
        stallTimer.stop();
        drain();
        dialog.done(QDialog::Accepted);
    });

    const bool cancelled = !finished && dialog.exec() != QDialog::Accepted;
    if (cancelled && !finished) stop();
    file.close();

    if (cancelled) {
        result.kind = FetchResult::Cancelled;
    } else if (result.tooLarge) {
        result.kind = FetchResult::Failed;
    } else if (!result.redirectError.empty() || result.status != 0) {
        result.kind = FetchResult::HttpError;
    } else if (writeFailed || reply->error() != QNetworkReply::NoError ||
               file.error() != QFileDevice::NoError) {
        result.kind = FetchResult::Failed;
        result.failedUrl = reply->url();
        if (stalled)
            result.failure = QString::fromUtf8(DOWNLOAD_STALLED).arg(g_nStalledTransferMs / 1000.0);
        else if (writeFailed || file.error() != QFileDevice::NoError)
            result.failure = file.errorString();
        else
            result.failure = reply->errorString();
    } else {
        result.kind = FetchResult::Complete;
    }
    return result;
}

} // namespace

std::string HttpErrorMessage(int status, const std::string& reason) {
    std::string text = std::string(DOWNLOAD_FAILED) + DOWNLOAD_SERVER_STATUS + std::to_string(status);
    if (!reason.empty()) text += " " + reason;
    return text;
}

std::string RedirectLoopMessage(const std::string& target) {
    return std::string(DOWNLOAD_FAILED) + DOWNLOAD_REDIRECT_LOOP + target;
}

std::string RefusedRedirectMessage(const std::string& target) {
    return std::string(DOWNLOAD_FAILED) + DOWNLOAD_REDIRECT_REFUSED + target;
}

void SetStalledTransferLimit(int milliseconds) { g_nStalledTransferMs = milliseconds; }

void SetDownloadSizeLimit(long long bytes) { g_nDownloadSizeLimit = bytes; }

std::string TooLargeMessage(const std::string& address, long long limitBytes) {
    return std::string(DOWNLOAD_FAILED) + DOWNLOAD_TOO_LARGE + std::to_string(limitBytes >> 20) +
           DOWNLOAD_TOO_LARGE_END + address;
}

std::string CertificateErrorMessage(const std::string& error) {
    return std::string(DOWNLOAD_FAILED) + DOWNLOAD_CERTIFICATE + error;
}

std::string SuggestedImageName(const QUrl& url, const std::string& extension) {
    QString name = url.fileName(QUrl::FullyDecoded);
    // a bare name: nothing that leaves the folder, hides the file or cannot be typed
    name.remove(QRegularExpression(QStringLiteral("[\\x00-\\x1f\\x7f/\\\\]")));
    while (name.startsWith(QLatin1Char('.'))) name.remove(0, 1);
    if (name.isEmpty()) name = QString::fromUtf8(SUGGESTED_IMAGE_STEM);
    const QString suffix = QLatin1Char('.') + QString::fromStdString(extension);
    if (!name.endsWith(suffix, Qt::CaseInsensitive)) name += suffix;
    return QFile::encodeName(name).toStdString();
}

std::string TransferErrorMessage(const std::string& address, const std::string& reason) {
    return std::string(DOWNLOAD_FAILED) + address + "\n" + DOWNLOAD_TRANSFER_ERROR + reason;
}

DownloadOutcome DownloadImage(std::string_view address, platform::DesktopServices& desktop, QWidget* owner) {
    const std::string tempPath = platform::CreateUniqueTempFile("mkn", ".tmp");
    if (tempPath.empty()) {
        desktop.ShowMessage(TransferErrorMessage(platform::TextToShow(address), DOWNLOAD_NO_TEMP_FILE),
                            platform::MessageIcon::Warning);
        return DownloadOutcome::TransferFailed;
    }
    const TempFileGuard guard(tempPath);

    const std::optional<ImageSaveChoice> choice = SaveChoiceFor(address);
    if (!CanOpenInBrowser(address) || !choice) return DownloadOutcome::TransferFailed;
    const QUrl url(QString::fromStdString(platform::TextToShow(address)), QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty()) return DownloadOutcome::TransferFailed;

    const FetchResult fetched = FetchToFile(url, tempPath, owner);
    switch (fetched.kind) {
    case FetchResult::Complete: break;
    case FetchResult::HttpError:
        desktop.ShowMessage(fetched.redirectError.empty()
                                ? HttpErrorMessage(fetched.status, fetched.reason.toStdString())
                                : fetched.redirectError,
                            platform::MessageIcon::Warning);
        return DownloadOutcome::HttpError;
    case FetchResult::Cancelled: return DownloadOutcome::Cancelled;
    case FetchResult::Failed:
        // The partial file goes with the guard.
        if (fetched.tooLarge) {
            desktop.ShowMessage(TooLargeMessage(platform::TextToShow(address), g_nDownloadSizeLimit),
                                platform::MessageIcon::Warning);
            return DownloadOutcome::TransferFailed;
        }
        desktop.ShowMessage(!fetched.certificateError.isEmpty()
                                ? CertificateErrorMessage(fetched.certificateError.toStdString())
                                : TransferErrorMessage(fetched.failedUrl.toString().toStdString(),
                                                       fetched.failure.toStdString()),
                            platform::MessageIcon::Warning);
        return DownloadOutcome::TransferFailed;
    }

    const std::optional<std::string> path = desktop.GetSaveFileName(
        {choice->filter}, choice->defaultExtension, SuggestedImageName(url, choice->defaultExtension));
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
