#pragma once

#include "base/json.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// The two downloads the chat cards make, through the reads the application
// installs (chat_card_reads over the shared HTTP client, whose steps give the
// bearer token only to the service hosts). Neither shows an error toast.
namespace ChatCardFetch {

using ImageDone = std::function<void(const QImage& image)>;
// Progress of a picture download (bytes received, expected total or -1).
using ImageProgress = std::function<void(qint64 received, qint64 total)>;

// What the downloads go through. A read that throws is a failed download;
// an unset one fails every download of its kind.
struct Reads {
    // The bytes at a web address, telling `progress` (when given) as they arrive.
    std::function<QCoro::Task<QByteArray>(QUrl url, ImageProgress progress)> bytes;
    // The JSON body of a GET of a web address.
    std::function<QCoro::Task<Json>(QString url)> getJson;
};
void install(Reads reads);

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
