#include "data/insights/reports_service.h"

#include "base/debug_print.h"
#include "base/url_utils.h"
#include "net/dio_client.h"
#include "net/logged_failure.h"

#include <exception>

namespace {

bool isArrayAt(const Json& body, const char* key)
{
    const Json* v = json::find(body, key);
    return v && v->is_array();
}

const Json* objectAt(const Json& body, const char* key)
{
    const Json* v = json::find(body, key);
    return v && v->is_object() ? v : nullptr;
}

// "[ReportsService] <what> failed: " (the error's text follows).
QString reportsFailure(const QString& what)
{
    return QStringLiteral("[ReportsService] ") + what + QStringLiteral(" failed: ");
}

QString reportPathFor(const QString& id)
{
    return QStringLiteral("/reports/") + url_utils::pathSegment(id);
}

} // namespace

ReportFormatError::ReportFormatError()
    : std::runtime_error("Unexpected /reports/:id response shape")
{ }

namespace {

QCoro::Task<ReportsListResponse> fetchList(DioClient* client)
{
    const HttpResponse response = co_await client->get(QStringLiteral("/reports"));
    const Json& body = response.body();
    if (const Json* data = objectAt(body, "data"))
        co_return ReportsListResponse::fromJson(*data);
    if (isArrayAt(body, "groups"))
        co_return ReportsListResponse::fromJson(body);
    co_return ReportsListResponse {};
}

QCoro::Task<ReportDaysResponse> fetchDays(DioClient* client, std::optional<QString> before)
{
    RequestOptions options;
    options.query.append({ QStringLiteral("view"), QStringLiteral("days") });
    if (before)
        options.query.append({ QStringLiteral("before"), *before });
    const HttpResponse response = co_await client->get(QStringLiteral("/reports"), std::move(options));
    const Json& body = response.body();
    if (isArrayAt(body, "days"))
        co_return ReportDaysResponse::fromJson(body);
    if (const Json* data = objectAt(body, "data"); data && isArrayAt(*data, "days"))
        co_return ReportDaysResponse::fromJson(*data);
    co_return ReportDaysResponse {};
}

QCoro::Task<SpecialReportsListResponse> fetchSpecial(DioClient* client, std::optional<QString> capability)
{
    RequestOptions options;
    if (capability)
        options.query.append({ QStringLiteral("capability"), *capability });
    const HttpResponse response
        = co_await client->get(QStringLiteral("/reports/special"), std::move(options));
    const Json& body = response.body();
    if (isArrayAt(body, "rows"))
        co_return SpecialReportsListResponse::fromJson(body);
    if (const Json* data = objectAt(body, "data"))
        co_return SpecialReportsListResponse::fromJson(*data);
    co_return SpecialReportsListResponse {};
}

QCoro::Task<ReportDetail> fetchReport(DioClient* client, QString id)
{
    const HttpResponse response = co_await client->get(reportPathFor(id));
    const Json& body = response.body();
    if (const Json* own = json::find(body, "id"); body.is_object() && own && own->is_string())
        co_return ReportDetail::fromJson(body);
    if (const Json* data = objectAt(body, "data"))
        co_return ReportDetail::fromJson(*data);
    throw ReportFormatError();
}

QCoro::Task<DayReportDetail> fetchDayReport(DioClient* client, QString id)
{
    const HttpResponse response = co_await client->get(reportPathFor(id));
    const Json& body = response.body();
    if (!body.is_object())
        throw ReportFormatError();
    const Json* own = json::find(body, "id");
    if ((own && own->is_string()) || objectAt(body, "report"))
        co_return DayReportDetail::fromJson(body);
    if (const Json* data = objectAt(body, "data"))
        co_return DayReportDetail::fromJson(*data);
    throw ReportFormatError();
}

} // namespace

ReportsService::ReportsService(DioClient* client)
    : _client(client)
{ }

DioClient& ReportsService::client() const
{
    return *_client;
}

QCoro::Task<ReportsListResponse> ReportsService::list()
{
    QCoro::Task<ReportsListResponse> task = fetchList(_client);
    return net::logFailure(reportsFailure(QStringLiteral("list")), std::move(task));
}

QCoro::Task<ReportDaysResponse> ReportsService::listDays(std::optional<QString> before)
{
    QCoro::Task<ReportDaysResponse> task = fetchDays(_client, std::move(before));
    return net::logFailure(reportsFailure(QStringLiteral("listDays")), std::move(task));
}

QCoro::Task<SpecialReportsListResponse> ReportsService::listSpecial(std::optional<QString> capability)
{
    QCoro::Task<SpecialReportsListResponse> task = fetchSpecial(_client, std::move(capability));
    return net::logFailure(reportsFailure(QStringLiteral("listSpecial")), std::move(task));
}

QCoro::Task<ReportDetail> ReportsService::getReport(QString id)
{
    QString prefix = reportsFailure(QStringLiteral("getReport(%1)").arg(id));
    QCoro::Task<ReportDetail> task = fetchReport(_client, std::move(id));
    return net::logFailure(std::move(prefix), std::move(task));
}

QCoro::Task<DayReportDetail> ReportsService::getDayReport(QString id)
{
    QString prefix = reportsFailure(QStringLiteral("getDayReport(%1)").arg(id));
    QCoro::Task<DayReportDetail> task = fetchDayReport(_client, std::move(id));
    return net::logFailure(std::move(prefix), std::move(task));
}

QCoro::Task<std::optional<QString>> ReportsService::getDayReportPdfUrl(QString id)
{
    try {
        const HttpResponse response = co_await client().get(reportPathFor(id) + QStringLiteral("/pdf"));
        const Json& body = response.body();
        if (const Json* data = objectAt(body, "data")) {
            if (const Json* url = json::find(*data, "signedUrl"); url && url->is_string())
                co_return json::toQString(url->get<std::string>());
        }
        if (const Json* url = json::find(body, "signedUrl"); url && url->is_string())
            co_return json::toQString(url->get<std::string>());
        co_return std::nullopt;
    } catch (const std::exception& e) {
        debugPrint(
            reportsFailure(QStringLiteral("getDayReportPdfUrl(%1)").arg(id)) + QString::fromUtf8(e.what()));
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> ReportsService::getLatestReportIdForSubject(QString subjectId)
{
    try {
        const ReportsListResponse reports = co_await list();
        for (const ReportGroup& group : reports.groups()) {
            if (group.subjectId != subjectId)
                continue;
            if (group.reports.isEmpty())
                co_return std::nullopt;
            for (const ReportListItem& item : group.reports) {
                if (item.period == ReportPeriod::weekly)
                    co_return item.id;
            }
            co_return group.reports.first().id;
        }
        co_return std::nullopt;
    } catch (const std::exception& e) {
        debugPrint(
            reportsFailure(QStringLiteral("getLatestReportIdForSubject")) + QString::fromUtf8(e.what()));
    }
    co_return std::nullopt;
}
