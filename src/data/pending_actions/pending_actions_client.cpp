#include "data/pending_actions/pending_actions_client.h"

#include "base/url_utils.h"
#include "net/dio_client.h"

PendingActionsClient::PendingActionsClient(DioClient* client)
    : _client(client)
{ }

QString PendingActionsClient::actionPath(const QString& id, const QString& verb)
{
    QString path = QStringLiteral("/pending-actions/") + url_utils::pathSegment(id);
    if (!verb.isEmpty())
        path += u'/' + verb;
    return path;
}

QString PendingActionsClient::broadcastPath(const QString& id, const QString& verb)
{
    return QStringLiteral("/broadcast") + actionPath(id, verb);
}

Json PendingActionsClient::manualPostBody(const QDateTime& postedAt)
{
    return Json { { "manuallyPosted", true },
        { "postedAt", json::toStd(json::dateTimeText(postedAt.toUTC())) } };
}

Json PendingActionsClient::reasonBody(const QString& reason)
{
    const QString trimmed = reason.trimmed();
    return trimmed.isEmpty() ? Json::object() : Json { { "reason", json::toStd(trimmed) } };
}

Json PendingActionsClient::draftBody(const QString& draft)
{
    const QString trimmed = draft.trimmed();
    return trimmed.isEmpty() ? Json::object() : Json { { "draftText", json::toStd(trimmed) } };
}

QCoro::Task<HttpResponse> PendingActionsClient::load(QString id) const
{
    co_return co_await _client->get(broadcastPath(id));
}

QCoro::Task<HttpResponse> PendingActionsClient::approveBroadcast(QString id, Json body) const
{
    co_return co_await _client->post(broadcastPath(id, QStringLiteral("approve")), std::move(body));
}

QCoro::Task<HttpResponse> PendingActionsClient::rejectBroadcast(QString id, Json body) const
{
    co_return co_await _client->post(broadcastPath(id, QStringLiteral("reject")), std::move(body));
}

QCoro::Task<HttpResponse> PendingActionsClient::approve(QString id, Json body) const
{
    co_return co_await _client->post(actionPath(id, QStringLiteral("approve")), std::move(body));
}

QCoro::Task<HttpResponse> PendingActionsClient::reject(QString id, Json body) const
{
    co_return co_await _client->post(actionPath(id, QStringLiteral("reject")), std::move(body));
}

QCoro::Task<HttpResponse> PendingActionsClient::regenerateDraft(
    QString id, std::optional<QString> guidance) const
{
    Json body = Json::object();
    if (guidance && !guidance->trimmed().isEmpty())
        body["guidance"] = json::toStd(guidance->trimmed());
    co_return co_await _client->post(actionPath(id, QStringLiteral("regenerate-draft")), std::move(body));
}

QCoro::Task<HttpResponse> PendingActionsClient::approveRecipients(QString id, QStringList recipientIds) const
{
    Json ids = Json::array();
    for (const QString& recipient : recipientIds)
        ids.push_back(json::toStd(recipient));
    Json body = Json::object();
    body["recipientIds"] = std::move(ids);
    co_return co_await _client->post(actionPath(id, QStringLiteral("approve-recipients")), std::move(body));
}

QCoro::Task<HttpResponse> PendingActionsClient::recipientsSummary(QString id) const
{
    co_return co_await _client->get(actionPath(id, QStringLiteral("recipients-summary")));
}

QCoro::Task<HttpResponse> PendingActionsClient::approveAll(QString id, QString recipientsHash) const
{
    Json body = Json::object();
    if (!recipientsHash.isEmpty())
        body["recipientsHash"] = json::toStd(recipientsHash);
    co_return co_await _client->post(actionPath(id, QStringLiteral("approve-all")), std::move(body));
}

QCoro::Task<PendingQueuePage> PendingActionsClient::list(PendingQueueScope scope, int page) const
{
    RequestOptions options;
    options.literalQueryCommas = true;
    options.query << qMakePair(QStringLiteral("status"), scope.status)
                  << qMakePair(QStringLiteral("page"), QString::number(page))
                  << qMakePair(QStringLiteral("limit"), QString::number(queuePageSize));
    if (!scope.actionTypes.isEmpty())
        options.query << qMakePair(QStringLiteral("actionType"), scope.actionTypes.join(u','));
    if (!scope.excludeActionTypes.isEmpty())
        options.query << qMakePair(QStringLiteral("excludeActionType"), scope.excludeActionTypes.join(u','));
    const HttpResponse response = co_await _client->get(QStringLiteral("/pending-actions"), options);
    co_return PendingQueuePage::fromBody(response.hasObjectBody() ? response.body() : Json());
}

QCoro::Task<Json> PendingActionsClient::bulk(bool approving, QStringList ids) const
{
    Json list = Json::array();
    for (const QString& id : ids)
        list.push_back(json::toStd(id));
    Json body = Json::object();
    body["pendingActionIds"] = std::move(list);
    const QString path = approving ? QStringLiteral("/pending-actions/bulk-approve")
                                   : QStringLiteral("/pending-actions/bulk-reject");
    const HttpResponse response = co_await _client->post(path, std::move(body));
    if (!response.hasObjectBody())
        co_return Json::object();
    const Json* data = json::find(response.body(), "data");
    co_return data && data->is_object() ? *data : Json::object();
}

QCoro::Task<HttpResponse> PendingActionsClient::patchStreamCadence(QString streamId, int cadenceMinutes) const
{
    Json body = Json::object();
    body["cadenceMinutes"] = cadenceMinutes;
    co_return co_await _client->patch(
        QStringLiteral("/bios/input-streams/") + url_utils::pathSegment(streamId), std::move(body));
}
