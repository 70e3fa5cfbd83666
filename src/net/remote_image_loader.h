#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// Pictures from outside addresses (avatars, thumbnails, post media), for the
// kit's image source. Only http and https addresses are fetched, never with
// the session's token (a network access manager of its own, without the API
// client's interceptors) and never redirected to a less safe address; a
// body over `maxBytes` is dropped. Pictures are decoded off the window
// thread, within image_decode's pixel budget and on its pool; the decoded
// ones are kept by address up to `cacheKiB`, and one request per address
// runs at a time, however many widgets ask.
class RemoteImageLoader : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const QImage& image)>;

    static constexpr qint64 maxBytes = 10 * 1024 * 1024;
    static constexpr int cacheKiB = 48 * 1024;
    static constexpr int timeoutMs = 20000;

    // `network` null: the loader makes its own.
    explicit RemoteImageLoader(QNetworkAccessManager* network = nullptr, QObject* parent = nullptr);
    ~RemoteImageLoader() override;

    // Tells `done` the picture, or a null image when the address is not
    // http(s), cannot be fetched or is not a picture; never after `context`
    // is destroyed. A cached picture is told at once.
    void fetch(const QUrl& url, QObject* context, Done done);

    int requestsStarted() const { return _started; }

private:
    struct Waiter {
        QPointer<QObject> context;
        bool hadContext = false;
        Done done;
    };
    void start(const QUrl& url);
    void finish(const QUrl& url, const QImage& image);

    QNetworkAccessManager* _network;
    QHash<QUrl, QList<Waiter>> _waiting;
    QCache<QUrl, QImage> _cache;
    int _started = 0;
};
