#include "platform/image_decode.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QImageReader>
#include <QPointer>
#include <QThreadPool>

namespace image_decode {

bool readsVectorDocument(QImageReader& reader)
{
    const QByteArray format = reader.format().toLower();
    return format == "svg" || format == "svgz";
}

Decoded read(QImageReader& reader, QSize fitIn, Qt::AspectRatioMode mode)
{
    Decoded out;
    // Asked before the size: the vector reader parses the whole document
    // (and expands its entities) to say it.
    if (readsVectorDocument(reader)) {
        out.failure = Failure::notAPicture;
        return out;
    }
    reader.setAutoTransform(true);
    // Read from the header alone; a format that cannot tell is not decoded,
    // since its budget cannot be checked first.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) {
        out.failure = Failure::notAPicture;
        return out;
    }
    out.declared = size;
    if (qint64(size.width()) * size.height() > maxPixels) {
        out.failure = Failure::tooLarge;
        return out;
    }
    QSize target = size;
    if (fitIn.isValid() && !fitIn.isEmpty()) {
        const QSize scaled = size.scaled(fitIn, mode);
        if (scaled.width() < size.width() && scaled.height() < size.height() && !scaled.isEmpty()) {
            target = scaled;
            reader.setScaledSize(target);
        }
    }
    out.image = reader.read();
    if (out.image.isNull())
        out.failure = Failure::notAPicture;
    return out;
}

Decoded fromData(const QByteArray& bytes, QSize fitIn, Qt::AspectRatioMode mode, const char* format)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    return read(reader, fitIn, mode);
}

Decoded fromFile(const QString& path, QSize fitIn, Qt::AspectRatioMode mode)
{
    QImageReader reader(path);
    return read(reader, fitIn, mode);
}

QString tooLargeText(QSize declared)
{
    return QStringLiteral("This picture is %1 × %2 pixels, more than the %3 megapixels a picture may have "
                          "here, so it is not shown.")
        .arg(declared.width())
        .arg(declared.height())
        .arg(maxPixels / 1'000'000);
}

QThreadPool* pool()
{
    // Owned by the application, which waits for the decodes still running
    // when it ends (as for Qt's global pool); made again for a later one.
    static QPointer<QThreadPool> decodes;
    if (!decodes) {
        decodes = new QThreadPool(QCoreApplication::instance());
        decodes->setMaxThreadCount(maxInFlight);
    }
    return decodes;
}

} // namespace image_decode
