#include "features/tasks/task_photos.h"

#include "data/attachments/image_compression.h"
#include "platform/image_decode.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>

namespace task_photos {

std::optional<QString> writeJpegCopy(const QString& path, const QString& folder)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QImage image = image_decode::read(reader).image;
    if (image.isNull())
        return std::nullopt;
    // JPEG has no transparency: what was see-through lands on white.
    if (image.hasAlphaChannel()) {
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
        painter.end();
        image = flat;
    }
    if (!QDir().mkpath(folder))
        return std::nullopt;
    // A folder of its own keeps the picture's name (as .jpg) for the upload.
    QTemporaryDir place(QDir(folder).filePath(QStringLiteral("photo-XXXXXX")));
    if (!place.isValid())
        return std::nullopt;
    const QString target = place.filePath(image_compression::jpegNameFor(QFileInfo(path).fileName()));
    QImageWriter writer(target, "jpeg");
    writer.setQuality(jpegQuality);
    if (!writer.write(image))
        return std::nullopt;
    place.setAutoRemove(false);
    return target;
}

void removeCopy(const QString& copy)
{
    const QFileInfo info(copy);
    QFile::remove(copy);
    QDir().rmdir(info.absolutePath());
}

QCoro::Task<std::optional<QString>> jpegCopy(QString path, QString folder)
{
    QFuture<std::optional<QString>> work
        = QtConcurrent::run([path, folder] { return writeJpegCopy(path, folder); });
    co_return co_await work;
}

} // namespace task_photos
