#pragma once

#include <QCoro/QCoroTask>
#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// The two downloads the chat cards make. Both go through the shared HTTP
// client, whose steps give the bearer token and the acting-for headers only
// to the four service hosts (same scheme, host and port): an attachment on
// a storage host or a vendor's refresh link is fetched without them. Neither
// shows an error toast.
namespace ChatCardFetch {

using ImageDone = std::function<void(const QImage& image)>;
// Progress of a picture download (bytes received, expected total or -1).
using ImageProgress = std::function<void(qint64 received, qint64 total)>;

// The picture at `url` (http or https; anything else fails at once).
// `done` runs on the UI thread with the image, or a null image when the
// download or the decoding failed, and never after `context` is gone;
// `progress`, when given, as the bytes arrive (never after `done`).
void image(const QUrl& url, QObject* context, ImageDone done, ImageProgress progress = {});

// GET of a vendor's refresh link: the reply's "data"."url" when it is a
// non-empty text, else none. Failures are logged
// ("[ArtifactIO] refreshVendorLink(<link>) failed: <error>") and give none.
QCoro::Task<std::optional<QString>> refreshVendorLink(QString refreshUrl);

} // namespace ChatCardFetch
