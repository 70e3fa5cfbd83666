#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>

// Loads the picture at `url` for the media widgets. Local files ("file:"
// URLs, absolute paths, ":/" resources) are decoded through Qt's image
// plugins on a worker thread (QtConcurrent), scaled down to at most
// `maxSide` pixels on their longer side when larger; remote addresses go
// through the kit's image source. `done` runs on the UI thread with the
// image, or a null image when it cannot be read or decoded, and never after
// `context` is destroyed.
namespace MediaImageLoader {

using Done = std::function<void(const QImage& image)>;
inline constexpr int defaultMaxSide = 4096;

void load(const QString& url, QObject* context, Done done, int maxSide = defaultMaxSide);
// The decoding step on its own (blocking; for worker threads and tests).
QImage decodeFile(const QString& path, int maxSide = defaultMaxSide);

} // namespace MediaImageLoader
