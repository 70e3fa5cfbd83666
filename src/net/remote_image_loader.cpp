#include "net/remote_image_loader.h"

#include "platform/image_decode.h"

#include <QFutureWatcher>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// A small file that claims a huge picture is refused before it is decoded
// (see image_decode).
QImage decode(const QByteArray& bytes)
{
    return image_decode::fromData(bytes).image;
}

bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == u"https" || scheme == u"http");
}

} // namespace

RemoteImageLoader::RemoteImageLoader(QNetworkAccessManager* network, QObject* parent)
    : QObject(parent)
    , _network(network ? network : new QNetworkAccessManager(this))
{
    _cache.setMaxCost(cacheKiB);
}

RemoteImageLoader::~RemoteImageLoader() = default;

void RemoteImageLoader::fetch(const QUrl& url, QObject* context, Done done)
{
    if (!done)
        return;
    if (!isWebAddress(url)) {
        done(QImage());
        return;
    }
    if (const QImage* cached = _cache.object(url)) {
        done(*cached);
        return;
    }
    const bool running = _waiting.contains(url);
    _waiting[url].append(Waiter { context, context != nullptr, std::move(done) });
    if (!running)
        start(url);
}

void RemoteImageLoader::start(const QUrl& url)
{
    ++_started;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(timeoutMs);
    QNetworkReply* reply = _network->get(request);
    auto received = std::make_shared<qint64>(0);
    connect(reply, &QNetworkReply::metaDataChanged, this, [reply] {
        bool ok = false;
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
        if (ok && length > maxBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 bytes, qint64) {
        if (bytes > maxBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, url, received] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || (status != 0 && (status < 200 || status >= 300))) {
            finish(url, QImage());
            return;
        }
        const QByteArray bytes = reply->readAll();
        if (bytes.size() > maxBytes) {
            finish(url, QImage());
            return;
        }
        auto* watcher = new QFutureWatcher<QImage>(this);
        connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, url] {
            watcher->deleteLater();
            const QImage image = watcher->result();
            if (!image.isNull())
                _cache.insert(url, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes() / 1024));
            finish(url, image);
        });
        watcher->setFuture(QtConcurrent::run(image_decode::pool(), decode, bytes));
    });
}

void RemoteImageLoader::finish(const QUrl& url, const QImage& image)
{
    const QList<Waiter> waiters = _waiting.take(url);
    for (const Waiter& waiter : waiters) {
        if (waiter.hadContext && !waiter.context)
            continue;
        waiter.done(image);
    }
}
