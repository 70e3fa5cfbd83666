#include "ui/content/media_image_loader.h"

#include "platform/image_decode.h"
#include "ui/kit/kit_image_source.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

namespace MediaImageLoader {

QImage decodeFile(const QString& path, int maxSide)
{
    return image_decode::fromFile(path, maxSide > 0 ? QSize(maxSide, maxSide) : QSize()).image;
}

void load(const QString& url, QObject* context, Done done, int maxSide)
{
    if (url.isEmpty()) {
        done(QImage());
        return;
    }
    QString localPath;
    if (url.startsWith(QLatin1String(":/")) || url.startsWith(QLatin1Char('/')))
        localPath = url;
    else if (const QUrl parsed(url); parsed.isLocalFile())
        localPath = parsed.toLocalFile();
    if (localPath.isEmpty()) {
        const QUrl remote(url);
        if (!remote.isValid() || remote.scheme().isEmpty()) {
            done(QImage());
            return;
        }
        KitImageSource::fetch(remote, context, std::move(done));
        return;
    }
    auto watcher = new QFutureWatcher<QImage>(context);
    QObject::connect(watcher, &QFutureWatcher<QImage>::finished, watcher, [watcher, done = std::move(done)] {
        const QImage image = watcher->result();
        watcher->deleteLater();
        done(image);
    });
    watcher->setFuture(QtConcurrent::run(
        image_decode::pool(), [localPath, maxSide] { return decodeFile(localPath, maxSide); }));
}

} // namespace MediaImageLoader
