#include "data/attachments/image_compression.h"

#include "base/debug_print.h"
#include "data/attachments/attachment_temp_folder.h"
#include "platform/image_decode.h"

#include <QBuffer>
#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

namespace {

QByteArray encodeJpeg(const QImage& image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPEG", quality))
        return {};
    return bytes;
}

// JPEG has no alpha channel: transparent areas are laid on white instead of
// turning black.
QImage opaque(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return image;
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.setDevicePixelRatio(image.devicePixelRatio());
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    painter.end();
    return flat;
}

// What the background computation hands back: the new file, or why there is
// none. `error` empty and no path means "keep the original".
struct CompressionOutcome {
    std::optional<QString> path;
    qint64 size = 0;
    QString error;
};

CompressionOutcome compressFile(const QString& sourcePath, const QString& targetPath)
{
    CompressionOutcome outcome;
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly)) {
        outcome.error = source.errorString();
        return outcome;
    }
    const QByteArray bytes = source.readAll();
    source.close();

    const std::optional<QByteArray> jpeg = image_compression::compressImageForChatAttachment(bytes);
    if (!jpeg)
        return outcome;

    QFile target(targetPath);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        outcome.error = target.errorString();
        return outcome;
    }
    if (target.write(*jpeg) != jpeg->size() || !target.flush()) {
        outcome.error = target.errorString();
        target.close();
        target.remove();
        return outcome;
    }
    target.close();
    outcome.path = targetPath;
    outcome.size = jpeg->size();
    return outcome;
}

} // namespace

std::optional<QByteArray> image_compression::compressImageForChatAttachment(const QByteArray& imageBytes)
{
    QBuffer buffer;
    buffer.setData(imageBytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);

    // An image within both limits is left as it is, whatever its format; its
    // size is read from the header where the format gives one.
    QImage image;
    QSize size = reader.size();
    if (!size.isValid()) {
        image = image_decode::read(reader).image;
        if (image.isNull())
            return std::nullopt;
        size = image.size();
    }
    if (imageBytes.size() <= maxBytes && std::max(size.width(), size.height()) <= maxLongerSide)
        return std::nullopt;
    if (image.isNull()) {
        image = image_decode::read(reader).image;
        if (image.isNull())
            return std::nullopt;
    }

    const int longer = std::max(image.width(), image.height());
    if (longer > maxLongerSide) {
        const double factor = static_cast<double>(maxLongerSide) / longer;
        auto scaled = [factor](int side) {
            return std::clamp(static_cast<int>(std::lround(side * factor)), 1, maxLongerSide);
        };
        image = image.scaled(
            scaled(image.width()), scaled(image.height()), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    image = opaque(image);

    QByteArray output;
    for (int quality : qualities) {
        output = encodeJpeg(image, quality);
        if (output.isEmpty())
            return std::nullopt;
        if (output.size() <= maxBytes)
            break;
    }
    return output;
}

QString image_compression::jpegNameFor(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? fileName.left(dot) : fileName;
    return stem + QStringLiteral(".jpg");
}

QCoro::Task<Attachment> compressAttachmentIfImage(Attachment attachment)
{
    if (attachment.fileType != AttachmentFileType::IMAGE || !attachment.localPath
        || attachment.localPath->isEmpty())
        co_return attachment;

    const QString jpegName = image_compression::jpegNameFor(attachment.fileName);
    // The stored name is made from the user's file name; only its last
    // segment is used so that it cannot point outside the temporary folder.
    QString storedName = Attachment::generateId(jpegName);
    storedName = storedName.mid(
        std::max(storedName.lastIndexOf(QLatin1Char('/')), storedName.lastIndexOf(QLatin1Char('\\'))) + 1);
    const QString privateRoot = attachment_temp::privateFolder();
    if (privateRoot.isEmpty())
        co_return attachment;
    const QString target = QDir(privateRoot).filePath(storedName);

    CompressionOutcome outcome;
    try {
        QFuture<CompressionOutcome> work = QtConcurrent::run(compressFile, *attachment.localPath, target);
        outcome = co_await work;
    } catch (const std::exception& e) {
        outcome.error = QString::fromUtf8(e.what());
    }
    if (!outcome.error.isEmpty()) {
        debugPrint(QStringLiteral("[ImageCompression] compression failed, using original: ") + outcome.error);
        co_return attachment;
    }
    if (!outcome.path)
        co_return attachment;
    co_return attachment.copyWith({ .fileName = jpegName,
        .mimeType = QStringLiteral("image/jpeg"),
        .size = outcome.size,
        .localPath = *outcome.path });
}
