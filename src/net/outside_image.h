#pragma once

#include <QByteArray>
#include <QImage>

class QImageReader;

// Pictures from outside (a server's reply, a downloaded or attached file)
// are read as raster images only. The image reader would also read SVG, an
// XML document whose reader expands every reference to the entities the
// document declares: a 300 KB picture of one 4,000-character entity used
// 100,000 times takes 2.3 GB and seconds to decode. No picture from outside
// is drawn as SVG; the client's own icons come from its resources and are
// drawn by QSvgRenderer, not through these.
namespace outside_image {

// Whether `reader` would read its picture as a vector document (SVG, plain
// or compressed). Asked before read(), of the reader that will read.
bool readsVectorDocument(QImageReader& reader);

// The picture in `bytes`, as QImage::fromData reads it; a null image for a
// vector document and for bytes that are no picture.
QImage fromData(const QByteArray& bytes);

} // namespace outside_image
