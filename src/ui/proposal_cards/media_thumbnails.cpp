#include "ui/proposal_cards/media_thumbnails.h"

#include "base/async.h"
#include "net/dio_client.h"
#include "platform/image_decode.h"

#include <QCache>
#include <QCoreApplication>
#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <chrono>

namespace media_thumbnails {
namespace {

QCache<QString, QImage>& thumbnailCache()
{
    // About 200 tiles of 112 by 112 pixels.
    static QCache<QString, QImage> cache(10 * 1024 * 1024);
    return cache;
}

Fetch& installedFetch()
{
    static Fetch fetch;
    return fetch;
}

std::function<void(const QUrl&, bool)>& recorder()
{
    static std::function<void(const QUrl&, bool)> installed;
    return installed;
}

QCoro::Task<> fetchAndDecode(QUrl address, QPointer<QObject> context, Done done, int maxSide)
{
    // Without an installed fetch nothing is asked for: the placeholder.
    const Fetch fetch = installedFetch();
    if (!fetch) {
        if (context)
            done(QImage());
        co_return;
    }
    const bool withToken = DioClient::isServiceHost(address);
    if (recorder())
        recorder()(address, withToken);
    QByteArray bytes;
    try {
        RequestOptions options;
        options.skipAuthInterceptor = !withToken;
        options.suppressErrorToast = true;
        options.receiveTimeout = std::chrono::seconds(30);
        options.maxBodyBytes = 16LL * 1024 * 1024;
        const QString target = address.toString();
        bytes = co_await fetch(target, options);
    } catch (const std::exception&) {
        bytes.clear();
    }
    if (bytes.isEmpty()) {
        if (context)
            done(QImage());
        co_return;
    }
    // Decoded on a worker; the result comes back on the UI thread.
    auto* watcher = new QFutureWatcher<QImage>(qApp);
    QObject::connect(watcher, &QFutureWatcher<QImage>::finished, qApp, [watcher, address, context, done] {
        const QImage image = watcher->result();
        watcher->deleteLater();
        if (!image.isNull())
            thumbnailCache().insert(address.toString(), new QImage(image), int(image.sizeInBytes()));
        if (context)
            done(image);
    });
    watcher->setFuture(
        QtConcurrent::run(image_decode::pool(), [bytes, maxSide] { return decode(bytes, maxSide); }));
}

} // namespace

QImage decode(const QByteArray& bytes, int maxSide)
{
    QImage image
        = image_decode::fromData(bytes, QSize(maxSide, maxSide), Qt::KeepAspectRatioByExpanding).image;
    if (image.isNull())
        return image;
    if (image.width() > maxSide || image.height() > maxSide)
        image = image.scaled(maxSide, maxSide, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    return image;
}

QImage cached(const QUrl& address)
{
    const QImage* image = thumbnailCache().object(address.toString());
    return image ? *image : QImage();
}

void load(const QUrl& address, QObject* context, Done done, int maxSide)
{
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || address.host().isEmpty()
        || (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) {
        // A payload never makes the client read a local file or another scheme.
        if (context)
            done(QImage());
        return;
    }
    const QImage hit = cached(address);
    if (!hit.isNull()) {
        done(hit);
        return;
    }
    runDetached(fetchAndDecode(address, QPointer<QObject>(context), std::move(done), maxSide));
}

void setFetch(Fetch fetch)
{
    installedFetch() = std::move(fetch);
}

void setRecorderForTests(std::function<void(const QUrl& address, bool withToken)> installed)
{
    recorder() = std::move(installed);
}

void clearCache()
{
    thumbnailCache().clear();
}

} // namespace media_thumbnails
