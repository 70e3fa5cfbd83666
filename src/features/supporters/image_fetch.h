#pragma once

#include <QImage>
#include <QObject>
#include <QUrl>

#include <functional>

// Pictures from outside addresses (avatars, a card's QR address): http and
// https only, without the session's token or headers, at most `maxBytes`
// (the download is cut off beyond it), at most three redirects none of
// which leaves https. `done` runs with the image, or a null image, and
// never after `context` is gone.
namespace supporters {

inline constexpr qint64 kMaxImageBytes = 2 * 1024 * 1024;
void fetchImage(const QUrl& url, QObject* context, std::function<void(const QImage&)> done,
    qint64 maxBytes = kMaxImageBytes);

} // namespace supporters
