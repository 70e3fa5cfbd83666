#include "net/outside_image.h"

#include <QBuffer>
#include <QImageReader>

bool outside_image::readsVectorDocument(QImageReader& reader)
{
    const QByteArray format = reader.format().toLower();
    return format == "svg" || format == "svgz";
}

QImage outside_image::fromData(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (readsVectorDocument(reader))
        return {};
    return reader.read();
}
