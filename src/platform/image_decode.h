#pragma once

#include <QImage>
#include <QSize>
#include <QString>

class QByteArray;
class QImageReader;
class QThreadPool;

// The one way a picture from a server or a person's file is decoded. A small
// file may claim a huge picture: the decoder's own buffers (a progressive
// JPEG keeps every coefficient of the whole frame, whatever size it is read
// at) are not counted by Qt's allocation limit, which counts only the image
// made. So the size a picture declares in its header is checked against a
// budget of pixels before anything is decoded, a picture is decoded at about
// the size it is shown at where the format can (JPEG), and decodes run on
// one small pool, so a page of tiles takes two at a time.
namespace image_decode {

// The most pixels (width times height) a picture may declare: 24 megapixels,
// a 6000 by 4000 photograph. A decode takes at most a few bytes a pixel
// beside the image (about 150 MiB at this size).
constexpr qint64 maxPixels = 24'000'000;
// How many pictures are decoded at once on pool().
constexpr int maxInFlight = 2;

enum class Failure {
    none,
    notAPicture, // unreadable, or a format that does not say its size
    tooLarge, // declares more than maxPixels
};

struct Decoded {
    QImage image;
    Failure failure = Failure::none;
    QSize declared; // the size the header gives, when it gives one
};

// Whether `reader` would read its picture as a vector document (SVG, plain
// or compressed). Its reader expands every reference to the entities the
// document declares (a 300 KB picture of one 4,000-character entity used
// 100,000 times takes 2.3 GB), so no picture read here is drawn as SVG: the
// client's own icons come from its resources through QSvgRenderer, not
// through these.
bool readsVectorDocument(QImageReader& reader);

// Reads one picture (the first frame of an animation), turned as its
// metadata says. With a valid `fitIn`, a picture larger than it is decoded
// at its size scaled into `fitIn` with `mode` (never enlarged): the format
// decodes at that size where it can, else the picture is scaled after.
Decoded read(QImageReader& reader, QSize fitIn = {}, Qt::AspectRatioMode mode = Qt::KeepAspectRatio);
Decoded fromData(const QByteArray& bytes, QSize fitIn = {}, Qt::AspectRatioMode mode = Qt::KeepAspectRatio,
    const char* format = nullptr);
Decoded fromFile(const QString& path, QSize fitIn = {}, Qt::AspectRatioMode mode = Qt::KeepAspectRatio);

// The sentence for a person about a picture refused as too large.
QString tooLargeText(QSize declared);

// The pool pictures are decoded on (at most maxInFlight at once), for
// QtConcurrent::run; call it on the UI thread.
QThreadPool* pool();

} // namespace image_decode
