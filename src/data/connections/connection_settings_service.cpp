#include "data/connections/connection_settings_service.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "base/url_utils.h"
#include "data/connections/tracking_surfaces.h"
#include "net/dio_client.h"
#include "net/http_error.h"
#include "net/http_status_of.h"

namespace {

constexpr int streamPageSize = 200;
constexpr int streamReadCap = 2000;

bool locationScopedByProduct(const QString& product, const QString& provider)
{
    return isLocationScopedProduct(product, provider);
}

} // namespace

ConnectionSettingsService::ConnectionSettingsService(DioClient* client)
    : _client(client)
{ }

std::optional<ConnectionHealthSnapshot> ConnectionSettingsService::healthSnapshotOf(const Json& body)
{
    if (!body.is_object())
        return std::nullopt;
    const Json* data = json::find(body, "data");
    const Json& report = data && data->is_object() ? *data : body;
    const json::Reader r(report);
    ConnectionHealthSnapshot snapshot;
    for (const Json& issue : r.lenientObjectList("issues"))
        snapshot.issues.append(ConnectionHealthIssue::fromJson(issue));
    for (const Json& stream : r.lenientObjectList("quiet"))
        snapshot.quiet.append(ConnectionQuietStream::fromJson(stream));
    return snapshot;
}

QCoro::Task<ConnectionHealthSnapshot> ConnectionSettingsService::fetchHealthIssues() const
{
    DioClient& client = *_client;
    std::exception_ptr error;
    try {
        const HttpResponse response = co_await client.get(QStringLiteral("/bios/connections/health-issues"));
        if (std::optional<ConnectionHealthSnapshot> snapshot = healthSnapshotOf(response.body()))
            co_return *snapshot;
        ConnectionHealthSnapshot failed;
        failed.unavailable = true;
        co_return failed;
    } catch (...) {
        error = std::current_exception();
    }
    debugPrint(
        QStringLiteral("[ConnectionSettingsService] fetchHealthIssues error: ") + describeException(error));
    ConnectionHealthSnapshot failed;
    failed.unavailable = true;
    co_return failed;
}

QCoro::Task<QList<LocationScopedStream>> ConnectionSettingsService::fetchLocationScopedStreams() const
{
    std::exception_ptr error;
    try {
        QList<LocationScopedStream> kept;
        const QList<Json> rows
            = co_await fetchStreamPages(std::nullopt, locationScopedProviders().join(QLatin1Char(',')));
        if (!rows.isEmpty()) {
            for (const Json& row : rows) {
                const LocationScopedStream stream = LocationScopedStream::fromJson(row);
                if (stream.isLocationScoped(locationScopedByProduct))
                    kept << stream;
            }
            co_return kept;
        }
        // The provider filter found nothing: every stream, kept by its
        // product or provider alone (a node-bound stream is not asked for
        // its place shape on this road).
        for (const Json& row : co_await fetchStreamPages(std::nullopt, std::nullopt)) {
            const LocationScopedStream stream = LocationScopedStream::fromJson(row);
            if (locationScopedByProduct(stream.product(), stream.provider))
                kept << stream;
        }
        co_return kept;
    } catch (...) {
        error = std::current_exception();
    }
    debugPrint(QStringLiteral("[ConnectionSettingsService] fetchLocationScopedStreams error: ")
        + describeException(error));
    co_return QList<LocationScopedStream> {};
}

QCoro::Task<QList<OperatorPlace>> ConnectionSettingsService::fetchOperatorPlaces() const
{
    DioClient& client = *_client;
    QList<OperatorPlace> places;
    try {
        const HttpResponse response = co_await client.get(QStringLiteral("/bios/input-streams/places"));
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

namespace {

// One page of raw stream rows: the object items, how many items the page
// had (objects or not) and the total when the server gave one.
struct StreamRowPage {
    QList<Json> rows;
    int itemCount = 0;
    std::optional<qint64> total;
};

StreamRowPage readStreamRowPage(const HttpResponse& response)
{
    StreamRowPage page;
    if (!response.hasObjectBody())
        return page;
    const Json& body = response.body();
    const Json* data = json::find(body, "data");
    const Json* items = nullptr;
    if (data && data->is_object()) {
        items = json::find(*data, "items");
        if (const Json* total = json::find(*data, "total"); total && total->is_number())
            page.total = total->is_number_integer() ? total->get<qint64>() : qint64(total->get<double>());
    }
    if (!items)
        items = json::find(body, "items");
    if (!items || !items->is_array())
        return page;
    for (const Json& item : *items) {
        ++page.itemCount;
        if (item.is_object())
            page.rows << item;
    }
    return page;
}

std::optional<ConnectionStreamSettings> settingsFromReply(const HttpResponse& response)
{
    if (!response.hasObjectBody())
        return std::nullopt;
    return ConnectionStreamSettings::fromJson(response.body());
}

Json stringArray(const QStringList& values)
{
    Json out = Json::array();
    for (const QString& value : values)
        out.push_back(json::toStd(value));
    return out;
}

} // namespace

Json ConnectionStreamPatch::toJson() const
{
    Json body = Json::object();
    if (webhookMode)
        body["webhookMode"] = json::toStd(*webhookMode);
    if (aggregationWindowMinutes)
        body["aggregationWindowMinutes"] = *aggregationWindowMinutes;
    if (cadenceMinutes)
        body["cadenceMinutes"] = *cadenceMinutes;
    if (status)
        body["status"] = json::toStd(*status);
    if (watchedSurfaces)
        body["watchedSurfaces"] = stringArray(*watchedSurfaces);
    if (placeSubjectIds)
        body["placeSubjectIds"] = stringArray(*placeSubjectIds);
    return body;
}

bool AttachedWidget::isNew() const
{
    return outcome == QLatin1String("created") || outcome == QLatin1String("attached")
        || outcome == QLatin1String("cloned");
}

AttachedWidget AttachedWidget::fromJson(const Json& value)
{
    const json::Reader r(value);
    r.optString("subjectId");
    r.optString("subjectName");
    r.optBoolean("subjectCreated");
    r.optString("widgetInstanceId");
    r.optString("shapeId");
    AttachedWidget widget;
    widget.outcome = r.string("outcome", widget.outcome);
    return widget;
}

bool ConnectionSettingsService::isNotFound(std::exception_ptr error)
{
    return httpStatusOf(error) == 404;
}

QCoro::Task<std::optional<ConnectionStreamSettings>> ConnectionSettingsService::fetchByConnectionId(
    QString connectionId, std::optional<QString> schemaTag) const
{
    DioClient& client = *_client;
    // Quiet: "no stream" (404) is an ordinary answer here, and the callers
    // show their own state for the other failures.
    RequestOptions options = RequestOptions::quiet();
    options.query.append({ QStringLiteral("connectionId"), connectionId });
    if (schemaTag && !schemaTag->isEmpty())
        options.query.append({ QStringLiteral("schemaTag"), *schemaTag });
    std::exception_ptr failure;
    try {
        const HttpResponse response
            = co_await client.get(QStringLiteral("/bios/input-streams/by-connection"), options);
        co_return settingsFromReply(response);
    } catch (...) {
        failure = std::current_exception();
    }
    if (isNotFound(failure))
        co_return std::nullopt;
    debugPrint(QStringLiteral("[ConnectionSettingsService] fetchByConnectionId error: ")
        + describeException(failure));
    std::rethrow_exception(failure);
}

QCoro::Task<std::optional<ConnectionStreamSettings>> ConnectionSettingsService::fetchByProduct(
    std::optional<QString> product, QString provider) const
{
    DioClient& client = *_client;
    RequestOptions options = RequestOptions::quiet();
    options.query.append({ QStringLiteral("provider"), provider });
    if (product && !product->isEmpty())
        options.query.append({ QStringLiteral("product"), *product });
    std::exception_ptr failure;
    try {
        const HttpResponse response
            = co_await client.get(QStringLiteral("/bios/input-streams/by-product"), options);
        co_return settingsFromReply(response);
    } catch (...) {
        failure = std::current_exception();
    }
    if (isNotFound(failure))
        co_return std::nullopt;
    debugPrint(
        QStringLiteral("[ConnectionSettingsService] fetchByProduct error: ") + describeException(failure));
    std::rethrow_exception(failure);
}

QCoro::Task<QList<Json>> ConnectionSettingsService::fetchStreamPages(
    std::optional<QString> connectionId, std::optional<QString> providers) const
{
    DioClient& client = *_client;
    QList<Json> rows;
    int offset = 0;
    while (offset < streamReadCap) {
        RequestOptions options;
        options.literalQueryCommas = true;
        options.query.append({ QStringLiteral("status"), QStringLiteral("ACTIVE,PAUSED,FAILED") });
        if (providers)
            options.query.append({ QStringLiteral("provider"), *providers });
        if (connectionId)
            options.query.append({ QStringLiteral("connectionId"), *connectionId });
        options.query.append({ QStringLiteral("limit"), QString::number(streamPageSize) });
        options.query.append({ QStringLiteral("offset"), QString::number(offset) });
        const HttpResponse response = co_await client.get(QStringLiteral("/bios/input-streams"), options);
        const StreamRowPage page = readStreamRowPage(response);
        if (page.itemCount == 0)
            break;
        rows << page.rows;
        if (page.total && rows.size() >= *page.total)
            break;
        offset += page.itemCount;
        if (page.itemCount < streamPageSize)
            break;
    }
    co_return rows;
}

QCoro::Task<QList<Json>> ConnectionSettingsService::fetchStreamsForConnection(QString connectionId) const
{
    const QList<Json> rows = co_await fetchStreamPages(connectionId, std::nullopt);
    QList<Json> own;
    for (const Json& row : rows) {
        const Json* id = json::find(row, "connectionId");
        if (id && id->is_string() && json::toQString(id->get<std::string>()) == connectionId)
            own << row;
    }
    co_return own;
}

QCoro::Task<ConnectionStreamPatchResult> ConnectionSettingsService::patch(
    QString streamId, ConnectionStreamPatch changes) const
{
    DioClient& client = *_client;
    const Json body = changes.toJson();
    const HttpResponse response = co_await client.patch(
        QStringLiteral("/bios/input-streams/") + url_utils::pathSegment(streamId), body);
    if (!response.hasObjectBody())
        throw UnexpectedReply();
    ConnectionStreamPatchResult result;
    result.settings = ConnectionStreamSettings::fromJson(response.body());
    if (const Json* note = json::find(response.body(), "cadenceAdjustment"); note && note->is_object())
        result.cadenceAdjustment = CadenceAdjustment::fromJson(*note);
    co_return result;
}

QCoro::Task<AttachedWidget> ConnectionSettingsService::attachWidget(
    QString streamId, QString subjectName) const
{
    DioClient& client = *_client;
    Json body = Json::object();
    body["subjectName"] = json::toStd(subjectName);
    const HttpResponse response = co_await client.post(QStringLiteral("/bios/input-streams/")
            + url_utils::pathSegment(streamId) + QStringLiteral("/attach-widget"),
        body);
    if (!response.hasObjectBody())
        throw UnexpectedAttachReply();
    co_return AttachedWidget::fromJson(response.body());
}
