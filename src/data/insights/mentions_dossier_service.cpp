#include "data/insights/mentions_dossier_service.h"

#include "base/debug_print.h"
#include "base/url_utils.h"
#include "net/dio_client.h"

namespace {

bool dossierStatusSuccess(const Json& body)
{
    const Json* status = json::find(body, "status");
    return status && status->is_string() && status->get<std::string>() == "success";
}

QString messageOr(const Json& body, const QString& fallback)
{
    return json::printedAt(body, "message").value_or(fallback);
}

Json list(const QStringList& values)
{
    Json out = Json::array();
    for (const QString& v : values)
        out.push_back(json::toStd(v));
    return out;
}

QString dossierReportPath(const QString& id)
{
    return QStringLiteral("/dossier/mentions/reports/") + url_utils::pathSegment(id);
}

} // namespace

DossierRefused::DossierRefused(const QString& message)
    : std::runtime_error(QString(QStringLiteral("Exception: ") + message).toStdString())
    , _message(message)
{ }

MentionsDossierService::MentionsDossierService(DioClient* client)
    : _client(client)
{ }

DioClient& MentionsDossierService::client() const
{
    return *_client;
}

QCoro::Task<Json> MentionsDossierService::getCurrentMentions()
{
    const HttpResponse response = co_await client().get(QStringLiteral("/dossier/mentions/current"));
    const Json& body = response.body();
    const Json* success = json::find(body, "success");
    const Json* data = json::find(body, "data");
    if (success && success->is_boolean() && success->get<bool>() && data && data->is_object())
        co_return *data;
    throw DossierRefused(messageOr(body, QStringLiteral("Unknown error")));
}

QCoro::Task<Json> MentionsDossierService::getReport(QString id)
{
    const HttpResponse response = co_await client().get(dossierReportPath(id));
    const Json& body = response.body();
    const Json* data = json::find(body, "data");
    if (dossierStatusSuccess(body) && data && data->is_object())
        co_return *data;
    throw DossierRefused(messageOr(body, QStringLiteral("Unknown error")));
}

QCoro::Task<std::optional<QString>> MentionsDossierService::getReportPdfUrl(QString id)
{
    const HttpResponse response = co_await client().get(dossierReportPath(id) + QStringLiteral("/pdf"));
    const Json& body = response.body();
    const Json* data = json::find(body, "data");
    if (!dossierStatusSuccess(body) || !data || !data->is_object())
        co_return std::nullopt;
    co_return json::lenientString(*data, "signedUrl");
}

QCoro::Task<SelfDossierResult> MentionsDossierService::requestSelfDossier(QString period)
{
    Json request { { "period", json::toStd(period) } };
    const HttpResponse response
        = co_await client().post(QStringLiteral("/dossier/mentions/self"), std::move(request));
    const Json& body = response.body();
    if (dossierStatusSuccess(body)) {
        const Json* data = json::find(body, "data");
        const Json& details = data && data->is_object() ? *data : json::emptyObject();
        const Json* dispatched = json::find(details, "dispatched");
        co_return SelfDossierResult { dispatched && dispatched->is_boolean() && dispatched->get<bool>(),
            messageOr(body, QStringLiteral("I'm on it.")),
            json::printedAt(details, "reportId").value_or(QString()) };
    }
    const QString message
        = messageOr(body, QStringLiteral("I couldn't start your dossier just now. Please try again."));
    debugPrint(QStringLiteral("[MentionsDossierService] Self-dossier rejected: ") + message);
    throw DossierRefused(message);
}

QCoro::Task<> MentionsDossierService::requestDossier(QString subjectName, QString recipientEmail,
    QStringList aliases, QStringList regions, QStringList languages, std::optional<QString> twitterHandle,
    std::optional<QString> linkedinHandle, QString period)
{
    Json body { { "subjectName", json::toStd(subjectName) },
        { "recipientEmail", json::toStd(recipientEmail) } };
    if (!aliases.isEmpty())
        body["aliases"] = list(aliases);
    Json handles = Json::object();
    if (twitterHandle && !twitterHandle->isEmpty())
        handles["twitter"] = json::toStd(*twitterHandle);
    if (linkedinHandle && !linkedinHandle->isEmpty())
        handles["linkedin"] = json::toStd(*linkedinHandle);
    if (!handles.empty())
        body["socialHandles"] = handles;
    if (!regions.isEmpty())
        body["regions"] = list(regions);
    if (!languages.isEmpty())
        body["languages"] = list(languages);
    if (!period.isEmpty())
        body["period"] = json::toStd(period);
    const HttpResponse response
        = co_await client().post(QStringLiteral("/dossier/mentions"), std::move(body));
    const Json& reply = response.body();
    if (reply.is_object() && !dossierStatusSuccess(reply)) {
        const QString message = messageOr(reply, QStringLiteral("Unknown error"));
        debugPrint(QStringLiteral("[MentionsDossierService] Backend rejected: ") + message);
        throw DossierRefused(message);
    }
}
