#include "ui/content/media_image_loader.h"

#include "ui/kit/kit_image_source.h"

#include <QFutureWatcher>
#include <QImageReader>
#include <QPointer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

namespace MediaImageLoader {

QImage decodeFile(const QString& path, int maxSide)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && maxSide > 0 && std::max(size.width(), size.height()) > maxSide)
        reader.setScaledSize(size.scaled(maxSide, maxSide, Qt::KeepAspectRatio));
    return reader.read();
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
    watcher->setFuture(QtConcurrent::run([localPath, maxSide] { return decodeFile(localPath, maxSide); }));
}

} // namespace MediaImageLoader
