#include "data/insights/tracking_service.h"

#include "base/debug_print.h"
#include "base/url_utils.h"
#include "data/insights/log_excerpt.h"
#include "data/insights/tracker_types.h"
#include "net/dio_client.h"
#include "net/logged_failure.h"

#include <exception>

namespace {

QString kindOf(const Json& value)
{
    return QString::fromLatin1(value.type_name());
}

PaginatedResponse<Json> wholePage(QList<Json> items, const PaginationParams& params)
{
    PaginatedResponse<Json> page;
    page.pagination.page = params.page;
    page.pagination.limit = params.limit;
    page.pagination.total = items.size();
    page.pagination.totalPages = 1;
    page.items = std::move(items);
    return page;
}

QList<Json> objectsOf(const Json* list)
{
    QList<Json> out;
    if (!list || !list->is_array())
        return out;
    for (const Json& item : *list)
        out.append(json::requireObject(item, "items"));
    return out;
}

} // namespace

UnknownTrackerType::UnknownTrackerType(const QString& type)
    : std::invalid_argument(QString(QStringLiteral("Unknown tracker type: ") + type).toStdString())
{ }

TrackingService::TrackingService(DioClient* client)
    : _client(client)
{ }

DioClient& TrackingService::client() const
{
    return *_client;
}

QString TrackingService::endpoint(const QString& type)
{
    const std::optional<TrackerType> known = tracker_types::find(type);
    if (!known)
        throw UnknownTrackerType(type);
    return known->endpoint;
}

PaginatedResponse<Json> TrackingService::readPage(
    const Json& body, const PaginationParams& params, const QString& type)
{
    const Json* data = json::find(body, "data");
    if (body.is_object() && data && data->is_object()) {
        debugPrint(QStringLiteral("[TrackingService] Processing paginated response"));
        QStringList keys;
        for (auto it = data->begin(); it != data->end(); ++it)
            keys << QString::fromStdString(it.key());
        debugPrint(QStringLiteral("[TrackingService] Data keys: ") + keys.join(QStringLiteral(", ")));
        debugPrint(QStringLiteral("[TrackingService] Has items key: %1")
                       .arg(data->contains("items") ? "true" : "false"));
        debugPrint(QStringLiteral("[TrackingService] Has pagination key: %1")
                       .arg(data->contains("pagination") ? "true" : "false"));
        if (data->contains("items")) {
            const Json& items = (*data)["items"];
            debugPrint(QStringLiteral("[TrackingService] Items type: ") + kindOf(items));
            debugPrint(QStringLiteral("[TrackingService] Items length: %1")
                           .arg(items.is_array() ? items.size() : 0));
            if (items.is_array() && !items.empty())
                debugPrint(QStringLiteral("[TrackingService] First item: ") + logExcerpt(items[0]));
        }
        if (data->contains("pagination"))
            debugPrint(QStringLiteral("[TrackingService] Pagination: ") + logExcerpt((*data)["pagination"]));
        return PaginatedResponse<Json>::fromJson(
            *data, [](const Json& item) { return json::requireObject(item, "items"); });
    }
    if (body.is_object()) {
        debugPrint(QStringLiteral("[TrackingService] Processing legacy wrapped response"));
        const char* key = type == QLatin1String("news") ? "feeds"
            : type == QLatin1String("twitter")          ? "data"
                                                        : nullptr;
        return wholePage(key ? objectsOf(json::find(body, key)) : QList<Json> {}, params);
    }
    if (body.is_array()) {
        debugPrint(QStringLiteral("[TrackingService] Processing legacy list response"));
        return wholePage(objectsOf(&body), params);
    }
    debugPrint(QStringLiteral("[TrackingService] No valid tracking data found"));
    return PaginatedResponse<Json>::empty(params);
}

QCoro::Task<PaginatedResponse<Json>> TrackingService::fetchTrackedItems(
    DioClient* client, PaginationParams params, QString type)
{
    debugPrint(QStringLiteral("[TrackingService] Getting %1 items: page=%2, limit=%3")
                   .arg(type)
                   .arg(params.page)
                   .arg(params.limit));
    RequestOptions options;
    options.query = params.toQueryParams();
    const HttpResponse response = co_await client->get(endpoint(type), std::move(options));
    const Json& body = response.body();
    debugPrint(QStringLiteral("[TrackingService] Response type: ") + kindOf(body));
    debugPrint(QStringLiteral("[TrackingService] 🔍 RAW RESPONSE: ") + logExcerpt(body));
    try {
        co_return readPage(body, params, type);
    } catch (const json::TypeError& e) {
        debugPrint(
            QStringLiteral("[TrackingService] Error parsing tracked items: ") + QString::fromUtf8(e.what()));
        throw;
    }
}

QCoro::Task<PaginatedResponse<Json>> TrackingService::getTrackedItems(PaginationParams params, QString type)
{
    QCoro::Task<PaginatedResponse<Json>> task = fetchTrackedItems(_client, params, std::move(type));
    return net::logFailure(
        QStringLiteral("[TrackingService] Failed to fetch tracked items: "), std::move(task));
}

QCoro::Task<> TrackingService::deleteTrackedItem(QString id, QString type)
{
    debugPrint(QStringLiteral("[TrackingService] Deleting %1 item: %2").arg(type, id));
    const QString path = endpoint(type);
    const Json idBody { { "id", json::toStd(id) } };
    const QString itemPath = path + QLatin1Char('/') + url_utils::pathSegment(id);
    switch (tracker_types::forKey(type).deleteRule) {
    case TrackerDeleteRule::idInBody:
        co_await client().del(path, idBody);
        break;
    case TrackerDeleteRule::idInPathAndBody:
        co_await client().del(itemPath, idBody);
        break;
    case TrackerDeleteRule::idInPath:
        co_await client().del(itemPath);
        break;
    }
    debugPrint(QStringLiteral("[TrackingService] Successfully deleted %1 item: %2").arg(type, id));
}
