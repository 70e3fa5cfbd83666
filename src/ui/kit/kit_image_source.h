#pragma once

#include <QImage>
#include <QObject>
#include <QUrl>

#include <functional>

// Where kit widgets get remote pictures (thumbnails) from. The kit links no
// network code: the application installs a fetcher once; kit widgets ask it
// for a URL and are told the image, or a null image on failure. Without a
// fetcher every request fails at once. `context` ends the request when it is
// destroyed first.
namespace KitImageSource {

using Done = std::function<void(const QImage& image)>;
using Fetcher = std::function<void(const QUrl& url, QObject* context, Done done)>;

void setFetcher(Fetcher fetcher);
void fetch(const QUrl& url, QObject* context, Done done);

} // namespace KitImageSource
