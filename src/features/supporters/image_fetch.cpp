#include "features/supporters/image_fetch.h"

#include "features/supporters/qr_image.h"
#include "platform/image_decode.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace supporters {

namespace {

QNetworkAccessManager& manager()
{
    static QNetworkAccessManager* shared = new QNetworkAccessManager;
    return *shared;
}

} // namespace

void fetchImage(const QUrl& url, QObject* context, std::function<void(const QImage&)> done, qint64 maxBytes)
{
    if (!isFetchableImageUrl(url)) {
        done(QImage());
        return;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(3);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setTransferTimeout(20000);
    QNetworkReply* reply = manager().get(request);
    QPointer<QObject> guard(context);
    QObject::connect(
        reply, &QNetworkReply::downloadProgress, reply, [reply, maxBytes](qint64 received, qint64) {
            if (received > maxBytes)
                reply->abort();
        });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, guard, done, maxBytes] {
        reply->deleteLater();
        if (!guard)
            return;
        if (reply->error() != QNetworkReply::NoError) {
            done(QImage());
            return;
        }
        const QByteArray bytes = reply->read(maxBytes + 1);
        done(bytes.size() > maxBytes ? QImage() : image_decode::fromData(bytes).image);
    });
}

} // namespace supporters
