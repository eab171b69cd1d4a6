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
int g_nStalledTransferMs = STALLED_TRANSFER_MS;
long long g_nDownloadSizeLimit = MAX_DOWNLOAD_BYTES;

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
    QUrl failedUrl; // Failed, HttpError: the address of the hop that failed
};

// The request for the image: always from the server, never from a cache on
// the way, the file's bytes as the server has them.
QNetworkRequest ImageRequest(const QUrl& url) {
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Mosaikon"));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Pragma", "no-cache");
    // no transfer encoding to undo
    request.setRawHeader("Accept-Encoding", "identity");
    request.setMaximumRedirectsAllowed(MAX_REDIRECTS);
    return request;
}

// One transfer into an open file; the reply's signals drive it while the
// modal progress dialog runs.
class CImageFetch {
public:
    CImageFetch(QFile& file, QWidget* owner)
        : m_file(file), m_dialog(owner), m_piece(static_cast<std::size_t>(PIECE_SIZE)) {}
    FetchResult Run(const QUrl& url);

private:
    void Start(const QUrl& url);
    // Aborted by us: error status, size, write failure, silence or Cancel.
    void Stop() {
        m_bStopped = true;
        m_reply->abort();
    }
    bool RedirectRefused();
    bool StatusRefused();
    bool CopyAvailable();
    // The body's length as announced, -1 when none is or it is compressed.
    qint64 AnnouncedPlainLength() const;
    void Drain();
    void Finish();
    void Classify(bool cancelled);

    QFile& m_file;
    QNetworkAccessManager m_manager; // no cache is installed
    CDownloadProgressDialog m_dialog;
    std::unique_ptr<QNetworkReply> m_reply;
    QTimer m_stallTimer;
    FetchResult m_result;
    bool m_bStopped = false;
    bool m_bFinished = false;
    bool m_bWriteFailed = false;
    bool m_bStalled = false;
    qint64 m_nReceived = 0;
    std::vector<char> m_piece;
};

FetchResult CImageFetch::Run(const QUrl& url) {
    Start(url);
    const bool cancelled = !m_bFinished && m_dialog.exec() != QDialog::Accepted;
    if (cancelled && !m_bFinished) Stop();
    m_file.close();
    Classify(cancelled);
    return m_result;
}

void CImageFetch::Start(const QUrl& url) {
    m_reply.reset(m_manager.get(ImageRequest(url)));
    m_reply->setReadBufferSize(READ_AHEAD);
    QNetworkReply* reply = m_reply.get();
    // Silence for too long on any hop ends the transfer as a failure.
    m_stallTimer.setSingleShot(true);
    m_stallTimer.setInterval(g_nStalledTransferMs);
    QObject::connect(&m_stallTimer, &QTimer::timeout, &m_dialog, [this] {
        if (m_bFinished || m_bStopped) return;
        m_bStalled = true;
        Stop();
    });
    const auto alive = [this] { m_stallTimer.start(); };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &m_dialog, alive);
    QObject::connect(reply, &QNetworkReply::redirected, &m_dialog, alive);
    QObject::connect(reply, &QNetworkReply::downloadProgress, &m_dialog, alive);
    QObject::connect(reply, &QNetworkReply::encrypted, &m_dialog, alive);
    m_stallTimer.start();
    // A certificate that is not trusted ends the transfer: it is never ignored.
    QObject::connect(reply, &QNetworkReply::sslErrors, &m_dialog, [this](const QList<QSslError>& errors) {
        if (!errors.isEmpty() && m_result.certificateError.isEmpty())
            m_result.certificateError = errors.front().errorString();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &m_dialog, [this] { Drain(); });
    QObject::connect(reply, &QNetworkReply::finished, &m_dialog, [this] { Finish(); });
}

// A redirect that was not followed is reported as what it is, not as the
// status of the last answer.
bool CImageFetch::RedirectRefused() {
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 300 || status > 399 || m_reply->error() == QNetworkReply::NoError) return false;
    const QUrl target = m_reply->url().resolved(m_reply->header(QNetworkRequest::LocationHeader).toUrl());
    const std::string where = target.toString().toStdString();
    m_result.redirectError = m_reply->error() == QNetworkReply::TooManyRedirectsError
                                 ? RedirectLoopMessage(where)
                                 : RefusedRedirectMessage(where);
    return true;
}

// An error page is not an image: stop at the first sight of its status.
bool CImageFetch::StatusRefused() {
    const QVariant code = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!code.isValid()) return false;
    const int status = code.toInt();
    // Only the whole resource is an image: 206 Partial Content is not.
    if (status == 200) return false;
    m_result.status = status;
    m_result.reason = m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    return true;
}

// What has arrived into the file, piece by piece; false when it stopped the
// transfer.
bool CImageFetch::CopyAvailable() {
    while (m_reply->bytesAvailable() > 0) {
        const qint64 n = m_reply->read(m_piece.data(), PIECE_SIZE);
        if (n <= 0) break;
        if (m_nReceived + n > g_nDownloadSizeLimit) {
            m_result.tooLarge = true;
            Stop();
            return false;
        }
        if (m_file.write(m_piece.data(), n) != n) {
            m_bWriteFailed = true;
            Stop();
            return false;
        }
        m_nReceived += n;
    }
    return true;
}

void CImageFetch::Drain() {
    if (m_bStopped) return;
    if (RedirectRefused()) return;
    if (StatusRefused()) {
        Stop();
        return;
    }
    const QVariant announced = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (announced.isValid() && announced.toLongLong() > g_nDownloadSizeLimit) {
        m_result.tooLarge = true;
        Stop();
        return;
    }
    if (!CopyAvailable()) return;
    m_dialog.SetReceived(m_nReceived, announced.isValid() ? announced.toLongLong() : -1);
}

void CImageFetch::Finish() {
    if (m_bFinished) return;
    m_bFinished = true;
    m_stallTimer.stop();
    Drain();
    m_dialog.done(QDialog::Accepted);
}

void CImageFetch::Classify(bool cancelled) {
    const bool fileFailed = m_bWriteFailed || m_file.error() != QFileDevice::NoError;
    if (cancelled) {
        m_result.kind = FetchResult::Cancelled;
    } else if (m_result.tooLarge) {
        m_result.kind = FetchResult::Failed;
    } else if (!m_result.redirectError.empty() || m_result.status != 0) {
        m_result.kind = FetchResult::HttpError;
        m_result.failedUrl = m_reply->url();
    } else if (fileFailed || m_reply->error() != QNetworkReply::NoError) {
        m_result.kind = FetchResult::Failed;
        m_result.failedUrl = m_reply->url();
        if (m_bStalled)
            m_result.failure = QString::fromStdString(StalledReason(g_nStalledTransferMs));
        else if (fileFailed)
            m_result.failure = m_file.errorString();
        else
            m_result.failure = m_reply->errorString();
    } else if (const qint64 announced = AnnouncedPlainLength(); announced > m_nReceived) {
        // The network layer does not always take a connection closed short of
        // its Content-Length for an error; a cut image is no image.
        m_result.kind = FetchResult::Failed;
        m_result.failedUrl = m_reply->url();
        m_result.failure = QString::fromStdString(CutShortReason(m_nReceived, announced));
    } else {
        m_result.kind = FetchResult::Complete;
    }
}

qint64 CImageFetch::AnnouncedPlainLength() const {
    // A compressed body's length is not the length of what arrives.
    if (!m_reply->rawHeader("Content-Encoding").isEmpty()) return -1;
    const QVariant announced = m_reply->header(QNetworkRequest::ContentLengthHeader);
    return announced.isValid() ? announced.toLongLong() : -1;
}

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
    CImageFetch fetch(file, owner);
    return fetch.Run(url);
}

} // namespace

void SetStalledTransferLimit(int milliseconds) { g_nStalledTransferMs = milliseconds; }

void SetDownloadSizeLimit(long long bytes) { g_nDownloadSizeLimit = bytes; }

std::string SuggestedImageName(const QUrl& url, const std::string& extension) {
    return SuggestedImageName(url.toString(QUrl::FullyEncoded).toStdString(), extension);
}

DownloadOutcome DownloadImage(std::string_view address, bool keptAsUtf8, platform::DesktopServices& desktop,
                              QWidget* owner) {
    return RunImageDownload(
        address, keptAsUtf8, desktop, [owner](const std::string& shown, const std::string& tempPath) {
            FetchedImage image;
            const QUrl url(QString::fromStdString(shown), QUrl::TolerantMode);
            if (!url.isValid() || url.host().isEmpty()) return image; // nothing to fetch, nothing to say
            const FetchResult fetched = FetchToFile(url, tempPath, owner);
            switch (fetched.kind) {
            case FetchResult::Complete:
                image.kind = FetchedImage::Complete;
                image.nameAddress = url.toString(QUrl::FullyEncoded).toStdString();
                break;
            case FetchResult::Cancelled: image.kind = FetchedImage::Cancelled; break;
            case FetchResult::HttpError:
                image.kind = FetchedImage::Refused;
                image.message = fetched.redirectError.empty()
                                    ? HttpErrorMessage(fetched.failedUrl.toString().toStdString(),
                                                       fetched.status, fetched.reason.toStdString())
                                    : fetched.redirectError;
                break;
            case FetchResult::Failed:
                // the partial file goes with the command's guard
                image.message = fetched.tooLarge ? TooLargeMessage(shown, g_nDownloadSizeLimit)
                                : !fetched.certificateError.isEmpty()
                                    ? CertificateErrorMessage(fetched.certificateError.toStdString())
                                    : TransferErrorMessage(fetched.failedUrl.toString().toStdString(),
                                                           fetched.failure.toStdString());
                break;
            }
            return image;
        });
}

} // namespace mosaikon
