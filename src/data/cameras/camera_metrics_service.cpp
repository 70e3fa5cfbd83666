#include "data/cameras/camera_metrics_service.h"

#include "base/json.h"
#include "config/env_config.h"
#include "net/reply_finished.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <memory>

CameraMetricsService::CameraMetricsService(QString mediaBaseUrl)
    : _base(std::move(mediaBaseUrl))
{ }

QCoro::Task<std::optional<CameraLiveMetrics>> CameraMetricsService::fetch(QString cameraId) const
{
    const QString base = _base.isEmpty() ? EnvConfig::mediaBaseUrl() : _base;
    QUrl url(base + QStringLiteral("/api/metrics"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("camera"), cameraId);
    url.setQuery(query);
    if (!url.isValid())
        co_return std::nullopt;

    // Everything the exchange uses is let go after the event-loop turn: the
    // coroutine may end inside the reply's or the timer's own signal.
    struct DeleteLater {
        void operator()(QObject* object) const { object->deleteLater(); }
    };
    const std::unique_ptr<QNetworkAccessManager, DeleteLater> network(new QNetworkAccessManager);
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = network->get(request);
    // The total deadline, not restarted by progress.
    auto* timer = new QTimer(network.get());
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, &QNetworkReply::abort);
    timer->start(deadline);
    co_await replyFinished(reply);
    timer->stop();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool ok = reply->error() == QNetworkReply::NoError && status == 200;
    const QByteArray body = ok ? reply->readAll() : QByteArray();
    if (!ok)
        co_return std::nullopt;
    const std::optional<Json> parsed = json::parse(body);
    if (!parsed)
        co_return std::nullopt;
    co_return CameraLiveMetrics::fromJson(*parsed);
}
