#include "data/insights/world_tracking.h"

#include "base/debug_print.h"
#include "base/lenient_json.h"
#include "base/url_utils.h"
#include "net/dio_client.h"
#include "net/logged_failure.h"

#include <cmath>
#include <exception>

namespace {

QString textForm(const Json& object, const char* key)
{
    return lenient::text(json::find(object, key)).value_or(QString());
}

bool trackingFlag(const Json& object, const char* key)
{
    const Json* v = json::find(object, key);
    return v && v->is_boolean() && v->get<bool>();
}

qint64 numberAt(const Json& object, const char* key)
{
    const Json* v = json::find(object, key);
    if (!v)
        return 0;
    if (!v->is_number())
        throw json::TypeError(key, "number", *v);
    const double value = v->get<double>();
    return std::isfinite(value) && std::fabs(value) < 9e18 ? static_cast<qint64>(value) : 0;
}

template<typename T> QList<T> objectsIn(const Json& object, const char* key)
{
    QList<T> out;
    const Json* list = json::find(object, key);
    if (!list || !list->is_array())
        return out;
    for (const Json& item : *list) {
        if (item.is_object())
            out.append(T::fromJson(item));
    }
    return out;
}

bool statusOk(const Json& body)
{
    const Json* status = json::find(body, "status");
    return status && status->is_string() && status->get<std::string>() == "ok";
}

} // namespace

WorldPlatformWatch WorldPlatformWatch::fromJson(const Json& object)
{
    const json::Reader r(object);
    WorldPlatformWatch w;
    w.streamId = textForm(object, "streamId");
    w.term = lenient::text(json::find(object, "term"));
    w.subjectId = r.optString("subjectId");
    w.subjectName = r.optString("subjectName");
    w.active = trackingFlag(object, "active");
    return w;
}

WorldPlatformDetail WorldPlatformDetail::fromJson(const Json& object)
{
    return { objectsIn<WorldPlatformWatch>(object, "watches"),
        objectsIn<BoundDecisionSummary>(object, "rules"), trackingFlag(object, "truncated") };
}

WorldPlatformCard WorldPlatformCard::fromJson(const Json& object)
{
    WorldPlatformCard c;
    c.platform = textForm(object, "platform");
    c.label = textForm(object, "label");
    c.globallyOn = trackingFlag(object, "globallyOn");
    c.streamCount = numberAt(object, "streamCount");
    c.activeStreamCount = numberAt(object, "activeStreamCount");
    const Json* state = json::find(object, "state");
    c.state = state && state->is_string() && state->get<std::string>() == "on" ? WorldPlatformState::on
                                                                               : WorldPlatformState::off;
    if (const Json* detail = json::find(object, "detail"); detail && detail->is_object())
        c.detail = WorldPlatformDetail::fromJson(*detail);
    return c;
}

WorldTrackingRepository::WorldTrackingRepository(DioClient* client)
    : _client(client)
{ }

DioClient& WorldTrackingRepository::client() const
{
    return *_client;
}

namespace {

QCoro::Task<QList<WorldPlatformCard>> fetchCards(DioClient* client)
{
    const HttpResponse response = co_await client->get(QStringLiteral("/bios/world-tracking"));
    const Json& raw = response.body();
    const Json& body = raw.is_null() ? json::emptyObject() : json::requireObject(raw, "body");
    if (!statusOk(body))
        co_return QList<WorldPlatformCard> {};
    const Json* data = json::find(body, "data");
    const Json& payload = data ? *data : body;
    co_return objectsIn<WorldPlatformCard>(json::asObject(payload), "platforms");
}

} // namespace

QCoro::Task<QList<WorldPlatformCard>> WorldTrackingRepository::list()
{
    QCoro::Task<QList<WorldPlatformCard>> task = fetchCards(_client);
    return net::logFailure(QStringLiteral("[WorldTrackingRepository] list error: "), std::move(task));
}

QCoro::Task<bool> WorldTrackingRepository::setStreamStatus(QString streamId, bool active)
{
    try {
        const Json body { { "status", active ? "ACTIVE" : "PAUSED" } };
        const HttpResponse response = co_await client().patch(
            QStringLiteral("/bios/input-streams/") + url_utils::pathSegment(streamId), body);
        co_return response.statusCode() == 200;
    } catch (const std::exception& e) {
        debugPrint(QStringLiteral("[WorldTrackingRepository] setStreamStatus(%1) error: %2")
                       .arg(streamId, QString::fromUtf8(e.what())));
    }
    co_return false;
}
