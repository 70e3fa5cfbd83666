#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageWriter>
#include <QSize>

// A small JPEG whose frame header claims `claimed`: a 16 by 16 picture
// written whole (progressive: in several scans), then its frame's size
// rewritten. A decoder believes the header and reads the short data as the
// start of a picture of that size.
inline QByteArray claimedSizeJpeg(QSize claimed, bool progressive)
{
    QImage small(16, 16, QImage::Format_RGB32);
    small.fill(QColor(200, 120, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(progressive);
    if (!writer.write(small))
        return {};
    // The frame segment: FF C0 (baseline) or FF C2 (progressive), its
    // length, the precision, then the height and the width, big-endian.
    const char marker = progressive ? char(0xC2) : char(0xC0);
    for (qsizetype i = 0; i + 8 < bytes.size(); ++i) {
        if (bytes[i] == char(0xFF) && bytes[i + 1] == marker) {
            bytes[i + 5] = char(claimed.height() >> 8);
            bytes[i + 6] = char(claimed.height() & 0xFF);
            bytes[i + 7] = char(claimed.width() >> 8);
            bytes[i + 8] = char(claimed.width() & 0xFF);
            return bytes;
        }
    }
    return {};
}
