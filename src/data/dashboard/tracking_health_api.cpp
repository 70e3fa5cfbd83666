#include "data/dashboard/tracking_health_api.h"

#include "base/json.h"
#include "base/url_utils.h"
#include "net/dio_client.h"
#include "net/http_response.h"

TrackingHealthApi::TrackingHealthApi(DioClient* client)
    : _client(client)
{ }

QString TrackingHealthApi::inputStreamPath(const QString& trackerId)
{
    return QStringLiteral("/bios/input-streams/") + url_utils::pathSegment(trackerId);
}

QCoro::Task<> TrackingHealthApi::pause(QString trackerId) const
{
    Json body = Json::object();
    body["status"] = "PAUSED";
    auto request = _client->patch(inputStreamPath(trackerId), std::move(body));
    co_await std::move(request);
}

QCoro::Task<> TrackingHealthApi::reportBroken(QString trackerId) const
{
    auto request = _client->post(inputStreamPath(trackerId) + QStringLiteral("/report-broken"));
    co_await std::move(request);
}

DigestAudioApi::DigestAudioApi(DioClient* client)
    : _client(client)
{ }

QString DigestAudioApi::audioPath(const QString& digestId)
{
    return QStringLiteral("/digest/") + url_utils::pathSegment(digestId) + QStringLiteral("/audio");
}

QCoro::Task<QString> DigestAudioApi::audioUrl(QString digestId) const
{
    auto request = _client->post(audioPath(digestId));
    const HttpResponse response = co_await std::move(request);
    const Json body = response.isJson() ? response.body() : Json();
    const Json* data = body.is_object() ? json::find(body, "data") : nullptr;
    const Json* url = data && data->is_object() ? json::find(*data, "audioUrl") : nullptr;
    if (!url || !url->is_string() || url->get<std::string>().empty())
        throw json::TypeError("audioUrl", "a non-empty text", url ? *url : Json());
    co_return json::toQString(url->get<std::string>());
}
