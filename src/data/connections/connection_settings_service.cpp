#include "data/connections/connection_settings_service.h"

#include "base/debug_print.h"
#include "base/url_utils.h"
#include "data/connections/tracking_surfaces.h"
#include "net/dio_client.h"
#include "net/http_error.h"

namespace {

constexpr int streamPageSize = 200;
constexpr int streamReadCap = 2000;

struct StreamPage {
    QList<LocationScopedStream> streams;
    int itemCount = 0;
    std::optional<qint64> total;
};

StreamPage readStreamPage(const HttpResponse& response)
{
    StreamPage page;
    if (!response.hasObjectBody())
        return page;
    const Json* data = json::find(response.body(), "data");
    const Json* items = nullptr;
    if (data && data->is_object()) {
        items = json::find(*data, "items");
        if (const Json* total = json::find(*data, "total"); total && total->is_number_integer())
            page.total = total->get<qint64>();
    } else if (data && data->is_array()) {
        items = data;
    }
    if (!items || !items->is_array())
        return page;
    for (const Json& item : *items) {
        ++page.itemCount;
        if (item.is_object())
            page.streams << LocationScopedStream::fromJson(item);
    }
    return page;
}

} // namespace

ConnectionSettingsService::ConnectionSettingsService(DioClient* client)
    : _client(client)
{ }

QCoro::Task<QList<LocationScopedStream>> ConnectionSettingsService::fetchLocationScopedStreams() const
{
    DioClient& client = *_client;
    const auto isScoped = [](const QString& product, const QString& provider) {
        return isLocationScopedProduct(product, provider);
    };
    try {
        QList<LocationScopedStream> kept;
        for (const bool filtered : { true, false }) {
            int offset = 0;
            while (offset < streamReadCap) {
                RequestOptions options;
                options.suppressErrorToast = true;
                options.literalQueryCommas = true;
                options.query.append({ QStringLiteral("status"), QStringLiteral("ACTIVE,PAUSED,FAILED") });
                if (filtered)
                    options.query.append(
                        { QStringLiteral("provider"), locationScopedProviders().join(QLatin1Char(',')) });
                options.query.append({ QStringLiteral("limit"), QString::number(streamPageSize) });
                options.query.append({ QStringLiteral("offset"), QString::number(offset) });
                const HttpResponse response
                    = co_await client.get(QStringLiteral("/bios/input-streams"), options);
                const StreamPage page = readStreamPage(response);
                for (const LocationScopedStream& stream : page.streams) {
                    if (stream.isLocationScoped(isScoped))
                        kept << stream;
                }
                offset += page.itemCount;
                if (page.itemCount < streamPageSize || (page.total && offset >= *page.total))
                    break;
            }
            if (!kept.isEmpty())
                break;
        }
        co_return kept;
    } catch (const std::exception& e) {
        debugPrint(QStringLiteral("[ConnectionSettingsService] fetchLocationScopedStreams error: ")
            + QString::fromUtf8(e.what()));
    }
    co_return QList<LocationScopedStream> {};
}

QCoro::Task<QList<OperatorPlace>> ConnectionSettingsService::fetchOperatorPlaces() const
{
    DioClient& client = *_client;
    QList<OperatorPlace> places;
    try {
        RequestOptions options;
        options.suppressErrorToast = true;
        const HttpResponse response
            = co_await client.get(QStringLiteral("/bios/input-streams/places"), options);
        const Json* list = response.hasObjectBody() ? json::find(response.body(), "places") : nullptr;
        if (list && list->is_array()) {
            for (const Json& item : *list) {
                if (!item.is_object())
                    continue;
                const OperatorPlace place = OperatorPlace::fromJson(item);
                if (place.isUsable())
                    places << place;
            }
        }
    } catch (const std::exception& e) {
        debugPrint(QStringLiteral("[ConnectionSettingsService] fetchOperatorPlaces error: ")
            + QString::fromUtf8(e.what()));
        places.clear();
    }
    co_return places;
}

QCoro::Task<ConnectionStreamSettings> ConnectionSettingsService::patchPlaces(
    QString streamId, QStringList placeSubjectIds) const
{
    DioClient& client = *_client;
    Json ids = Json::array();
    for (const QString& id : placeSubjectIds)
        ids.push_back(json::toStd(id));
    Json body = Json::object();
    body["placeSubjectIds"] = ids;
    const HttpResponse response = co_await client.patch(
        QStringLiteral("/bios/input-streams/") + url_utils::pathSegment(streamId), body);
    if (!response.hasObjectBody())
        throw UnexpectedReply();
    const Json* data = json::find(response.body(), "data");
    co_return ConnectionStreamSettings::fromJson(data && data->is_object() ? *data : response.body());
}
