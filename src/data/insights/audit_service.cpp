#include "data/insights/audit_service.h"

#include "base/debug_print.h"
#include "base/url_utils.h"
#include "net/dio_client.h"
#include "net/http_error.h"

#include <exception>

namespace {

bool auditSucceeded(const Json& body)
{
    const Json* status = json::find(body, "status");
    return status && status->is_string() && status->get<std::string>() == "success";
}

void logAuditFailure(const char* what, const std::exception& e)
{
    debugPrint(QStringLiteral("[AuditService] Failed to %1: %2")
                   .arg(QLatin1String(what), QString::fromUtf8(e.what())));
}

QString reportPath(const QString& id)
{
    return QStringLiteral("/sm-audit/reports/") + url_utils::pathSegment(id);
}

} // namespace

AuditService::AuditService(DioClient* client)
    : _client(client)
{ }

DioClient& AuditService::client() const
{
    return *_client;
}

QCoro::Task<QList<AuditReport>> AuditService::getReports()
{
    try {
        RequestOptions options;
        options.query = { { QStringLiteral("page"), QStringLiteral("1") },
            { QStringLiteral("limit"), QStringLiteral("10") } };
        const HttpResponse response
            = co_await client().get(QStringLiteral("/sm-audit/reports"), std::move(options));
        const Json& body = response.body();
        if (!auditSucceeded(body))
            co_return QList<AuditReport> {};
        QList<AuditReport> reports;
        for (const Json& item : json::Reader(body).array("data"))
            reports.append(AuditReport::fromJson(json::requireObject(item, "data")));
        co_return reports;
    } catch (const std::exception& e) {
        logAuditFailure("fetch reports", e);
    }
    co_return QList<AuditReport> {};
}

QCoro::Task<std::optional<AuditReport>> AuditService::getReportDetail(QString id)
{
    try {
        const HttpResponse response = co_await client().get(reportPath(id));
        const Json& body = response.body();
        if (!auditSucceeded(body))
            co_return std::nullopt;
        const Json* data = json::find(body, "data");
        co_return AuditReport::fromJson(json::requireObject(data ? *data : Json(), "data"));
    } catch (const std::exception& e) {
        logAuditFailure("fetch report detail", e);
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<AuditReport>> AuditService::getLatestReport()
{
    try {
        const HttpResponse response = co_await client().get(QStringLiteral("/sm-audit/latest"));
        const Json& body = response.body();
        const Json* data = json::find(body, "data");
        if (!auditSucceeded(body) || !data)
            co_return std::nullopt;
        co_return AuditReport::fromJson(json::requireObject(*data, "data"));
    } catch (const std::exception& e) {
        logAuditFailure("fetch latest report", e);
    }
    co_return std::nullopt;
}

QCoro::Task<AuditTriggerResult> AuditService::triggerAudit(QStringList userIds, QString startDate,
    QString endDate, bool includeCompetitors, std::optional<QStringList> competitorUserIds)
{
    std::optional<QString> refusal;
    try {
        Json ids = Json::array();
        for (const QString& id : std::as_const(userIds))
            ids.push_back(json::toStd(id));
        Json body { { "userIds", ids }, { "startDate", json::toStd(startDate) },
            { "endDate", json::toStd(endDate) }, { "includeCompetitors", includeCompetitors } };
        if (competitorUserIds) {
            Json competitors = Json::array();
            for (const QString& id : std::as_const(*competitorUserIds))
                competitors.push_back(json::toStd(id));
            body["competitorUserIds"] = competitors;
        }
        const HttpResponse response = co_await client().post(QStringLiteral("/sm-audit"), body);
        co_return AuditTriggerResult { auditSucceeded(response.body()), std::nullopt };
    } catch (const HttpError& e) {
        logAuditFailure("trigger audit", e);
        if (const std::optional<QString> message = json::lenientString(e.body(), "message"))
            refusal = *message;
    } catch (const std::exception& e) {
        logAuditFailure("trigger audit", e);
    }
    co_return AuditTriggerResult { false, refusal.value_or(QStringLiteral("Failed to start audit")) };
}

QCoro::Task<std::optional<QString>> AuditService::getPdfUrl(QString id)
{
    try {
        const HttpResponse response = co_await client().get(reportPath(id) + QStringLiteral("/pdf"));
        const Json& body = response.body();
        if (!auditSucceeded(body))
            co_return std::nullopt;
        const Json data = json::Reader(body).object("data");
        co_return json::Reader(data).optString("signedUrl");
    } catch (const std::exception& e) {
        logAuditFailure("get PDF URL", e);
    }
    co_return std::nullopt;
}
