#include "data/planning/goal_service.h"

#include "data/planning/planning_json.h"

namespace {

std::optional<Goal> goalOf(const Json& body)
{
    const Json* data = envelope::dataObject(body);
    return data ? std::optional<Goal>(Goal::fromJson(*data)) : std::nullopt;
}

} // namespace

GoalService::GoalService(DioClient* client)
    : PlanningClient(client, "GoalService")
{ }

QCoro::Task<QList<Goal>> GoalService::listGoals(std::optional<int> take) const
{
    std::exception_ptr failure;
    try {
        RestQuery query;
        if (take)
            query.add(QStringLiteral("take"), *take);
        const HttpResponse response = co_await get(QStringLiteral("/goals"), query);
        QList<Goal> goals;
        for (const Json& item : envelope::dataRows(response.body(), { "items", "goals" }))
            goals.append(Goal::fromJson(item));
        co_return goals;
    } catch (...) {
        failure = std::current_exception();
    }
    log(QStringLiteral("listGoals failed: ") + failureText(failure));
    std::rethrow_exception(failure);
}

QCoro::Task<PaginatedResponse<Goal>> GoalService::listGoalsPaginated(PaginationParams params) const
{
    std::exception_ptr failure;
    try {
        const HttpResponse response = co_await get(QStringLiteral("/goals"), RestQuery().paging(params));
        const Json page = PaginatedResponse<Goal>::extractData(response.body());
        PaginatedResponse<Goal> result = PaginatedResponse<Goal>::fromJson(
            page, [](const Json& item) { return Goal::fromJson(json::requireObject(item, "goal")); });
        if (const Json* counts = json::find(page, "statusCounts"); counts && counts->is_object())
            result.metadata = planning_json::fields("statusCounts", *counts);
        co_return result;
    } catch (...) {
        failure = std::current_exception();
    }
    log(QStringLiteral("listGoalsPaginated failed: ") + failureText(failure));
    std::rethrow_exception(failure);
}

QCoro::Task<QList<GoalLibraryEntry>> GoalService::listGoalLibrary() const
{
    std::exception_ptr failure;
    try {
        const HttpResponse response
            = co_await get(QStringLiteral("/goals/library"), RestQuery(), Toast::suppressed);
        const Json& body = response.body();
        QList<GoalLibraryEntry> entries;
        const Json* data = envelope::isSuccess(body) ? envelope::dataObject(body) : nullptr;
        for (const Json& item : planning_json::objectsIn(data ? json::find(*data, "items") : nullptr))
            entries.append(GoalLibraryEntry::fromJson(item));
        co_return entries;
    } catch (...) {
        failure = std::current_exception();
    }
    log(QStringLiteral("listGoalLibrary failed: ") + failureText(failure));
    std::rethrow_exception(failure);
}

QCoro::Task<std::optional<Goal>> GoalService::getGoal(QString id) const
{
    if (id.trimmed().isEmpty())
        co_return std::nullopt;
    try {
        const HttpResponse response = co_await get(RestPath(QStringLiteral("/goals")).id(id));
        co_return goalOf(response.body());
    } catch (...) {
        log(QStringLiteral("getGoal(%1) failed: %2").arg(id, failureText(std::current_exception())));
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<Goal>> GoalService::updateGoal(QString id, Json fields) const
{
    std::exception_ptr failure;
    try {
        const HttpResponse response = co_await patch(RestPath(QStringLiteral("/goals")).id(id), fields);
        co_return goalOf(response.body());
    } catch (...) {
        failure = std::current_exception();
    }
    log(QStringLiteral("updateGoal(%1) failed: %2").arg(id, failureText(failure)));
    std::rethrow_exception(failure);
}

QCoro::Task<bool> GoalService::deleteGoal(QString id) const
{
    try {
        const HttpResponse response = co_await del(RestPath(QStringLiteral("/goals")).id(id));
        co_return envelope::confirmsSuccess(response.body());
    } catch (...) {
        log(QStringLiteral("deleteGoal(%1) failed: %2").arg(id, failureText(std::current_exception())));
    }
    co_return false;
}
