#include "features/dashboard/action_queue_decisions.h"

#include "auth/permission_utils.h"
#include "base/url_utils.h"
#include "data/chat_payloads/decision_draft_action_api.h"
#include "net/dio_client.h"
#include "net/http_response.h"

QString BulkApproveOutcome::toastTitle() const
{
    QStringList parts;
    if (!approved.isEmpty()) {
        parts << QString::number(approved.size())
                + (approved.size() == 1 ? QStringLiteral(" reply") : QStringLiteral(" replies"))
                + QStringLiteral(" sent");
    }
    if (!failed.isEmpty())
        parts << QString::number(failed.size()) + QStringLiteral(" could not be sent");
    if (!unknown.isEmpty())
        parts << QString::number(unknown.size()) + QStringLiteral(" unknown, check before retrying");
    return parts.join(QStringLiteral(", "));
}

namespace action_queue_bulk {

QList<ActionItem> pickForOperator(
    const BulkOperator& op, const QList<ActionItem>& visible, const QHash<QString, QString>& phases)
{
    QList<ActionItem> out;
    for (const ActionItem& item : visible) {
        if (item.phase || phases.contains(item.id) || !item.primaryAction.bulkEligible)
            continue;
        if (op.appliesTo == BulkOperatorScope::sufficientContext) {
            const std::optional<QString> mode = item.messageMode();
            if (item.contextStatus != ActionItemContextStatus::sufficient || (mode && *mode != u"freeform"))
                continue;
        }
        out << item;
    }
    return out;
}

QString confirmText(int count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" draft") : QStringLiteral(" drafts"))
        + QStringLiteral(" ready to send.");
}

BulkApproveOutcome readAnswer(const QStringList& ids, const Json& body)
{
    BulkApproveOutcome outcome;
    const Json* data = body.is_object() ? json::find(body, "data") : nullptr;
    const Json* list = data && data->is_object() ? json::find(*data, "approvedActionIds") : nullptr;
    if (!list || !list->is_array()) {
        outcome.unknown = ids;
        return outcome;
    }
    QSet<QString> approved;
    for (const Json& element : *list) {
        if (element.is_string())
            approved.insert(QString::fromStdString(element.get<std::string>()));
        else if (element.is_number_integer())
            approved.insert(QString::number(element.get<qint64>()));
    }
    for (const QString& id : ids)
        (approved.contains(id) ? outcome.approved : outcome.failed) << id;
    return outcome;
}

} // namespace action_queue_bulk

namespace action_queue_rights {

namespace {
bool granted(const PermissionCheck& check, const QString& key)
{
    return check ? check(key) : PermissionUtils::hasPermission(key);
}
} // namespace

bool canDecide(const PermissionCheck& check)
{
    return granted(check, QStringLiteral("content_approval"));
}

bool canSend(const PermissionCheck& check)
{
    return canDecide(check) && granted(check, QStringLiteral("messaging_management"));
}

} // namespace action_queue_rights

ActionQueueDecisions::ActionQueueDecisions(DioClient* client)
    : _client(client ? client : &DioClient::instance())
{ }

QString ActionQueueDecisions::decisionPath(const QString& pendingActionId, const QString& verb)
{
    return QStringLiteral("/pending-actions/") + url_utils::pathSegment(pendingActionId) + u'/' + verb;
}

QCoro::Task<> ActionQueueDecisions::decide(QString pendingActionId, QString verb, Json body) const
{
    auto request = _client->post(decisionPath(pendingActionId, verb), std::move(body));
    co_await std::move(request);
}

QCoro::Task<> ActionQueueDecisions::approve(QString pendingActionId) const
{
    return decide(std::move(pendingActionId), QStringLiteral("approve"));
}

QCoro::Task<> ActionQueueDecisions::reject(QString pendingActionId) const
{
    return decide(std::move(pendingActionId), QStringLiteral("reject"));
}

QCoro::Task<> ActionQueueDecisions::hold(QString pendingActionId, std::optional<QDateTime> until) const
{
    // The server puts an action off only to a given time.
    const QDateTime when = until.value_or(QDateTime::currentDateTimeUtc().addDays(1));
    Json body = Json::object();
    body["until"] = json::toStd(DecisionDraftActionApi::holdUntilText(when));
    return decide(std::move(pendingActionId), QStringLiteral("hold"), std::move(body));
}

QCoro::Task<> ActionQueueDecisions::reopen(QString pendingActionId) const
{
    return decide(std::move(pendingActionId), QStringLiteral("reopen"));
}

QCoro::Task<BulkApproveOutcome> ActionQueueDecisions::bulkApprove(QStringList pendingActionIds) const
{
    QStringList ids;
    for (const QString& id : pendingActionIds) {
        if (!id.isEmpty())
            ids << id;
    }
    if (ids.isEmpty())
        co_return BulkApproveOutcome();
    Json list = Json::array();
    for (const QString& id : ids)
        list.push_back(json::toStd(id));
    Json body = Json::object();
    body["pendingActionIds"] = std::move(list);
    auto request = _client->post(QStringLiteral("/pending-actions/bulk-approve"), std::move(body));
    const HttpResponse response = co_await std::move(request);
    const Json answer = response.isJson() ? response.body() : Json();
    co_return action_queue_bulk::readAnswer(ids, answer);
}
