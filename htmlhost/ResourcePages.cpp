#include "htmlhost/ResourcePages.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QMimeDatabase>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

#include <cstdlib>
#include <unistd.h>

namespace htmlhost {

namespace {

constexpr char APP_SCHEME[] = "app";

// Lower-case relative path -> resource path, built once: resources do not
// change while the program runs.
const QHash<QString, QString>& ResourceIndex() {
    static const QHash<QString, QString> index = [] {
        QHash<QString, QString> map;
        const QString root = QString::fromLatin1(RESOURCE_ROOT);
        QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            map.insert(path.mid(root.size() + 1).toLower(), path);
        }
        return map;
    }();
    return index;
}

QByteArray MimeTypeOf(const QString& path, const QByteArray& data) {
    const QString suffix = path.section(QLatin1Char('.'), -1).toLower();
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm")) {
        // A page that names its own encoding keeps it; the others are UTF-8.
        if (data.left(2048).toLower().contains("charset")) return "text/html";
        return "text/html;charset=utf-8";
    }
    if (suffix == QLatin1String("png")) return "image/png";
    if (suffix == QLatin1String("gif")) return "image/gif";
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) return "image/jpeg";
    if (suffix == QLatin1String("css")) return "text/css";
    if (suffix == QLatin1String("js")) return "text/javascript";
    return QMimeDatabase().mimeTypeForFileNameAndData(path, data).name().toLatin1();
}

// Pictures, styles and scripts of a page may come from the program's resources
// only: the request interceptor does not see data: addresses, a policy does.
const char CONTENT_POLICY[] = "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src mosaikon:; "
                              "script-src mosaikon: 'unsafe-inline'; style-src mosaikon: 'unsafe-inline'\">";

QByteArray WithContentPolicy(const QByteArray& page) {
    const QByteArray lower = page.toLower();
    qsizetype at = lower.indexOf("<head");
    if (at >= 0) at = lower.indexOf('>', at);
    if (at < 0) {
        // No head: the policy goes right after the doctype, so that the page
        // keeps its rendering mode.
        at = lower.startsWith("<!doctype") ? lower.indexOf('>') : -1;
    }
    QByteArray out = page;
    out.insert(at + 1, CONTENT_POLICY);
    return out;
}

class RResourceSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void requestStarted(QWebEngineUrlRequestJob* job) override {
        const QUrl url = job->requestUrl();
        const QString path = IsResourceAddress(url) ? FindResource(url.path()) : QString();
        QFile file(path);
        if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        QByteArray data = file.readAll();
        const QByteArray mime = MimeTypeOf(path, data);
        if (mime.startsWith("text/html")) data = WithContentPolicy(data);
        auto* buffer = new QBuffer(job);
        buffer->setData(data);
        buffer->open(QIODevice::ReadOnly);
        job->reply(mime, buffer);
    }
};

// "app:" addresses are commands and never loaded; should one get this far
// (a view that does not intercept it), it is refused.
class RAppSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
    }
};

// Pages and pictures come from the program only: no network, no files.
class RResourceOnlyInterceptor : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        if (!IsResourceAddress(info.requestUrl())) info.block(true);
    }
};

void AppendChromiumFlags(const QByteArray& flags) {
    QByteArray current = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!current.isEmpty()) current += ' ';
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", current + flags);
}

} // namespace

void PrepareWebEngine() {
    static bool done = false;
    if (done) return;
    done = true;

    QWebEngineUrlScheme app(APP_SCHEME);
    app.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    QWebEngineUrlScheme::registerScheme(app);

    QWebEngineUrlScheme pages(RESOURCE_SCHEME);
    pages.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    pages.setFlags(QWebEngineUrlScheme::SecureScheme);
    QWebEngineUrlScheme::registerScheme(pages);

    // The engine's views share OpenGL contexts with the widgets.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Screen readers see the pages: the engine builds their accessibility tree
    // on Linux only when asked to, and misses a screen reader that was already
    // running when the view was made unless the tree is always built.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY"))
        qputenv("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", "1");
    AppendChromiumFlags("--force-renderer-accessibility");
    // The pages never need the network; keep the engine from reaching out.
    AppendChromiumFlags("--disable-background-networking");
}

QString FindResource(const QString& name) {
    QString key = name;
    while (key.startsWith(QLatin1Char('/'))) key.remove(0, 1);
    return ResourceIndex().value(key.toLower());
}

QUrl ResourceAddress(const QString& name) {
    QUrl url;
    url.setScheme(QString::fromLatin1(RESOURCE_SCHEME));
    url.setHost(QString::fromLatin1(RESOURCE_HOST));
    url.setPath(QLatin1Char('/') + name);
    return url;
}

bool IsResourceAddress(const QUrl& url) {
    return url.scheme().compare(QLatin1String(RESOURCE_SCHEME), Qt::CaseInsensitive) == 0 &&
           url.host().compare(QLatin1String(RESOURCE_HOST), Qt::CaseInsensitive) == 0;
}

QString ResourceNameOf(const QUrl& url) {
    if (!IsResourceAddress(url)) return QString();
    const QString path = FindResource(url.path());
    if (path.isEmpty()) return QString();
    return path.mid(static_cast<int>(qstrlen(RESOURCE_ROOT)) + 1);
}

QWebEngineProfile* HostProfile() {
    static QWebEngineProfile* profile = [] {
        // No storage name: an off-the-record profile, nothing written to disk.
        auto* p = new QWebEngineProfile(QCoreApplication::instance());
        p->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        p->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        p->setSpellCheckEnabled(false);
        p->installUrlSchemeHandler(RESOURCE_SCHEME, new RResourceSchemeHandler(p));
        p->installUrlSchemeHandler(APP_SCHEME, new RAppSchemeHandler(p));
        p->setUrlRequestInterceptor(new RResourceOnlyInterceptor(p));
        QWebEngineSettings* s = p->settings();
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        s->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
        s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
        return p;
    }();
    return profile;
}

} // namespace htmlhost
