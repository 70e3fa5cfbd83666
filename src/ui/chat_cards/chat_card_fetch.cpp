#include "ui/chat_cards/chat_card_fetch.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "base/json.h"
#include "base/url_utils.h"
#include "platform/image_decode.h"

#include <QCoro/QCoroFuture>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <memory>
#include <stdexcept>

namespace {

QImage decodePicture(const QByteArray& bytes)
{
    return image_decode::fromData(bytes).image;
}

ChatCardFetch::Reads& installedReads()
{
    static ChatCardFetch::Reads reads;
    return reads;
}

bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

QCoro::Task<> fetchImage(
    QUrl url, QPointer<QObject> context, ChatCardFetch::ImageDone done, ChatCardFetch::ImageProgress progress)
{
    QImage image;
    // Shared with the request's callback, which may outlive this download
    // inside the client: once the answer is in, later steps are dropped.
    auto listening = std::make_shared<bool>(true);
    ChatCardFetch::ImageProgress onProgress;
    if (progress) {
        onProgress = [context, progress, listening](qint64 received, qint64 total) {
            if (*listening && context)
                progress(received, total);
        };
    }
    try {
        const auto bytes = installedReads().bytes;
        if (!bytes)
            throw std::runtime_error("no download installed");
        QCoro::Task<QByteArray> download = bytes(url, std::move(onProgress));
        const QByteArray body = co_await std::move(download);
        // Off the UI thread, on the decoders' pool.
        QFuture<QImage> decoding = QtConcurrent::run(image_decode::pool(), decodePicture, body);
        image = co_await decoding;
    } catch (...) {
        debugPrint(QStringLiteral("[ChatCards] image fetch failed for ") + url_utils::loggable(url)
            + QStringLiteral(": ") + describeException(std::current_exception()));
    }
    *listening = false;
    if (context)
        done(image);
}

} // namespace

namespace ChatCardFetch {

void install(Reads reads)
{
    installedReads() = std::move(reads);
}

void image(const QUrl& url, QObject* context, ImageDone done, ImageProgress progress)
{
    if (!isWebAddress(url)) {
        done(QImage());
        return;
    }
    runDetached(fetchImage(url, QPointer<QObject>(context), std::move(done), std::move(progress)));
}

QCoro::Task<std::optional<QString>> refreshVendorLink(QString refreshUrl)
{
    QString error;
    try {
        if (!isWebAddress(QUrl(refreshUrl)))
            throw std::runtime_error("not a web address");
        const auto get = installedReads().getJson;
        if (!get)
            throw std::runtime_error("no link renewal installed");
        QCoro::Task<Json> request = get(refreshUrl);
        const Json body = co_await std::move(request);
        const Json* inner = json::find(body, "data");
        const Json& data = inner ? json::asObject(*inner) : json::emptyObject();
        if (std::optional<QString> url = json::lenientString(data, "url"); url && !url->isEmpty())
            co_return url;
        co_return std::nullopt;
    } catch (...) {
        error = describeException(std::current_exception());
    }
    debugPrint(QStringLiteral("[ArtifactIO] refreshVendorLink(") + url_utils::loggable(QUrl(refreshUrl))
        + QStringLiteral(") failed: ") + error);
    co_return std::nullopt;
}

} // namespace ChatCardFetch
