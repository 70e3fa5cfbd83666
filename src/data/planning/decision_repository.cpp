#include "data/planning/decision_repository.h"

#include "data/planning/planning_json.h"

namespace {

std::optional<Decision> decisionOf(const Json& body)
{
    if (!envelope::isSuccess(body))
        return std::nullopt;
    return Decision::fromJson(json::Reader(body).object("data"));
}

} // namespace

Json DecisionUpdate::toJson() const
{
    Json body = Json::object();
    if (condition)
        body["condition"] = json::toStd(*condition);
    if (boundTo) {
        Json tags = Json::array();
        for (const QString& t : *boundTo)
            tags.push_back(json::toStd(t));
        body["boundTo"] = tags;
    }
    if (status)
        body["status"] = json::toStd(decision_enums::name(*status));
    if (relevanceScore)
        body["relevanceScore"] = *relevanceScore;
    if (alertsOperator)
        body["alertsOperator"] = *alertsOperator;
    return body;
}

DecisionRepository::DecisionRepository(DioClient* client)
    : PlanningClient(client, "DecisionRepository")
{ }

QCoro::Task<PaginatedResponse<Decision>> DecisionRepository::getDecisions(
    PaginationParams params, std::optional<QString> status) const
{
    std::exception_ptr failure;
    try {
        RestQuery query;
        query.paging(params);
        if (status)
            query.add(QStringLiteral("status"), *status);
        const HttpResponse response = co_await get(QStringLiteral("/decisions"), query);
        const Json& body = response.body();
        if (!envelope::isSuccess(body))
            co_return PaginatedResponse<Decision>::empty(params);
        co_return PaginatedResponse<Decision>::fromJson(
            json::requireObject(json::Reader(body).object("data"), "data"), &Decision::fromJson);
    } catch (...) {
        failure = std::current_exception();
    }
    log(QStringLiteral("Failed to fetch decisions: ") + failureText(failure));
    std::rethrow_exception(failure);
}

QCoro::Task<std::optional<Decision>> DecisionRepository::getDecision(QString id) const
{
    try {
        const HttpResponse response = co_await get(RestPath(QStringLiteral("/decisions")).id(id));
        co_return decisionOf(response.body());
    } catch (...) {
        log(QStringLiteral("Failed to fetch decision %1: %2").arg(id, failureText(std::current_exception())));
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<Decision>> DecisionRepository::putDecision(QString id, Json body) const
{
    const HttpResponse response
        = co_await PlanningClient::put(RestPath(QStringLiteral("/decisions")).id(id), body);
    co_return decisionOf(response.body());
}

QCoro::Task<std::optional<Decision>> DecisionRepository::updateDecision(
    QString id, DecisionUpdate update) const
{
    try {
        co_return co_await putDecision(id, update.toJson());
    } catch (...) {
        log(QStringLiteral("Failed to update decision %1: %2")
                .arg(id, failureText(std::current_exception())));
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<Decision>> DecisionRepository::updateDecisionActions(
    QString id, QList<DecisionAction> actions) const
{
    try {
        Json list = Json::array();
        for (const DecisionAction& a : std::as_const(actions))
            list.push_back(a.toJson());
        co_return co_await putDecision(id, planning_json::fields("actions", list));
    } catch (...) {
        log(QStringLiteral("Failed to update actions on %1: %2")
                .arg(id, failureText(std::current_exception())));
    }
    co_return std::nullopt;
}

QCoro::Task<QList<DecisionExecution>> DecisionRepository::getDecisionExecutions(QString id) const
{
    QList<DecisionExecution> executions;
    try {
        RestQuery query;
        query.add(QStringLiteral("limit"), executionLimit);
        const HttpResponse response = co_await get(
            RestPath(QStringLiteral("/decisions")).id(id).add(QStringLiteral("executions")), query);
        const Json& body = response.body();
        const Json* data = envelope::isSuccess(body) ? envelope::dataObject(body) : nullptr;
        for (const Json& item : planning_json::objectsIn(data ? json::find(*data, "items") : nullptr)) {
            if (executions.size() == executionLimit)
                break;
            try {
                executions.append(DecisionExecution::fromJson(item));
            } catch (const std::exception&) {
                // An unreadable execution is left out; the others still show.
            }
        }
        co_return executions;
    } catch (...) {
        log(QStringLiteral("Failed to fetch executions for %1: %2")
                .arg(id, failureText(std::current_exception())));
    }
    co_return QList<DecisionExecution> {};
}

QCoro::Task<std::optional<Decision>> DecisionRepository::toggleDecisionStatus(
    QString id, DecisionStatus status) const
{
    try {
        DecisionUpdate update;
        update.status = status;
        co_return co_await putDecision(id, update.toJson());
    } catch (...) {
        log(QStringLiteral("Failed to toggle decision status %1: %2")
                .arg(id, failureText(std::current_exception())));
    }
    co_return std::nullopt;
}

QCoro::Task<bool> DecisionRepository::deleteDecision(QString id) const
{
    try {
        const HttpResponse response = co_await del(RestPath(QStringLiteral("/decisions")).id(id));
        co_return envelope::isSuccess(response.body());
    } catch (...) {
        log(QStringLiteral("Failed to delete decision %1: %2")
                .arg(id, failureText(std::current_exception())));
    }
    co_return false;
}
