#include "data/dashboard/dashboard_service.h"

#include "base/debug_print.h"
#include "base/url_utils.h"
#include "net/dio_client.h"

namespace {

std::optional<qint64> stampOf(const Json& value)
{
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_number_float())
        return static_cast<qint64>(value.get<double>());
    if (value.is_null() || value.is_boolean())
        return std::nullopt;
    const QString text = value.is_string() ? QString::fromStdString(value.get<std::string>())
                                           : QString::fromStdString(value.dump());
    bool ok = false;
    const qint64 stamp = text.trimmed().toLongLong(&ok);
    return ok ? std::optional(stamp) : std::nullopt;
}

std::optional<qint64> stampIn(const FreshnessStamps& stamps, const QString& module)
{
    for (const auto& [key, stamp] : stamps) {
        if (key == module)
            return stamp;
    }
    return std::nullopt;
}

} // namespace

std::optional<FreshnessBeacon> FreshnessBeacon::fromReply(int status, const Json& body)
{
    if (status != 200 || !body.is_object() || !body.contains("data") || !body["data"].is_object())
        return std::nullopt;
    const Json& data = body["data"];
    if (!data.contains("changedAt") || !data["changedAt"].is_object())
        return std::nullopt;
    FreshnessBeacon beacon;
    for (auto it = data["changedAt"].begin(); it != data["changedAt"].end(); ++it) {
        if (const auto stamp = stampOf(it.value()))
            beacon.changedAt.emplace_back(QString::fromStdString(it.key()), *stamp);
    }
    if (data.contains("areaByModule") && data["areaByModule"].is_object()) {
        for (auto it = data["areaByModule"].begin(); it != data["areaByModule"].end(); ++it) {
            if (it.value().is_string() && !it.value().get<std::string>().empty())
                beacon.areaByModule.emplace_back(
                    QString::fromStdString(it.key()), QString::fromStdString(it.value().get<std::string>()));
        }
    }
    return beacon;
}

DashboardService::DashboardService(DioClient* client)
    : _client(client)
{ }

QCoro::Task<std::optional<FreshnessBeacon>> DashboardService::getFreshnessBeacon() const
{
    try {
        RequestOptions options;
        options.headers.append({ QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json") });
        options.suppressErrorToast = true;
        const HttpResponse response = co_await _client->get(QStringLiteral("/dashboard/freshness"), options);
        const Json body = response.isJson() ? response.body() : Json();
        std::optional<FreshnessBeacon> beacon = FreshnessBeacon::fromReply(response.statusCode(), body);
        if (!beacon)
            debugPrint(QStringLiteral("[DashboardService] Freshness: unexpected response shape"));
        co_return beacon;
    } catch (const HttpError& e) {
        debugPrint(QStringLiteral("[DashboardService] Freshness failed: ") + e.message());
    } catch (const std::exception& e) {
        debugPrint(QStringLiteral("[DashboardService] Freshness failed: ") + QString::fromUtf8(e.what()));
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<FreshnessStamps>> DashboardService::getFreshness() const
{
    const std::optional<FreshnessBeacon> beacon = co_await getFreshnessBeacon();
    if (!beacon)
        co_return std::nullopt;
    co_return beacon->changedAt;
}

QString DashboardService::layoutPath(const QString& layoutId)
{
    return QStringLiteral("/dashboard/layout/") + url_utils::pathSegment(layoutId);
}

QCoro::Task<LayoutSnapshot> DashboardService::getLayout(
    QString layoutId, std::optional<QString> subjectId) const
{
    const QString path = layoutPath(layoutId);
    RequestOptions options;
    options.headers.append({ QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json") });
    if (subjectId && !subjectId->isEmpty())
        options.query.append({ QStringLiteral("subjectId"), *subjectId });
    debugPrint(QStringLiteral("[DashboardService] \U0001F50E Fetching ") + path);
    const HttpResponse response = co_await _client->get(path, options);
    if (response.statusCode() != 200 || !response.hasObjectBody()) {
        throw LayoutLoadError(QStringLiteral("Layout ") + layoutId + QStringLiteral(" returned ")
            + QString::number(response.statusCode()));
    }
    co_return LayoutSnapshot::fromJson(response.body());
}

QString DashboardService::resyncPath(const QString& shapeId)
{
    return QStringLiteral("/dashboard/widgets/") + url_utils::pathSegment(shapeId)
        + QStringLiteral("/resync");
}

QCoro::Task<> DashboardService::resyncWidget(QString shapeId) const
{
    const QString path = resyncPath(shapeId);
    const RequestBody noBody;
    RequestOptions options;
    options.suppressErrorToast = true;
    co_await _client->post(path, noBody, options);
}

QStringList computeDirtyModules(const FreshnessStamps& previous, const FreshnessStamps& current)
{
    const QString wildcard = QStringLiteral("*");
    if (const auto now = stampIn(current, wildcard)) {
        const auto before = stampIn(previous, wildcard);
        if (!before || *before < *now)
            return { wildcard };
    }
    QStringList dirty;
    for (const auto& [module, stamp] : current) {
        if (module == wildcard)
            continue;
        const auto before = stampIn(previous, module);
        if (!before || *before < stamp)
            dirty << module;
    }
    return dirty;
}
