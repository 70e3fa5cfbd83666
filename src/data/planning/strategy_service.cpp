#include "data/planning/strategy_service.h"

namespace {

std::optional<Strategy> strategyOf(const Json& body)
{
    const Json* data = envelope::dataObject(body);
    return data ? std::optional<Strategy>(Strategy::fromJson(*data)) : std::nullopt;
}

} // namespace

StrategyService::StrategyService(DioClient* client)
    : PlanningClient(client, "StrategyService")
{ }

QCoro::Task<PaginatedResponse<Strategy>> StrategyService::listStrategiesPaginated(
    std::optional<QString> goalId, PaginationParams params, std::optional<QString> status) const
{
    std::exception_ptr failure;
    try {
        RestQuery query;
        query.paging(params).addIfNotEmpty(QStringLiteral("status"), status);
        query.addIfNotEmpty(QStringLiteral("goalId"), goalId);
        const HttpResponse response = co_await get(QStringLiteral("/strategies"), query);
        co_return PaginatedResponse<Strategy>::fromJson(
            PaginatedResponse<Strategy>::extractData(response.body()),
            [](const Json& item) { return Strategy::fromJson(json::requireObject(item, "strategy")); });
    } catch (...) {
        failure = std::current_exception();
    }
    log(QStringLiteral("listStrategiesPaginated failed: ") + failureText(failure));
    std::rethrow_exception(failure);
}

QCoro::Task<std::optional<Strategy>> StrategyService::getStrategy(QString id) const
{
    if (id.trimmed().isEmpty())
        co_return std::nullopt;
    try {
        RestQuery query;
        query.literalCommas().add(QStringLiteral("expand"), QStringLiteral("goals,subjects,playbooks"));
        const HttpResponse response = co_await get(RestPath(QStringLiteral("/strategies")).id(id), query);
        co_return strategyOf(response.body());
    } catch (...) {
        log(QStringLiteral("getStrategy(%1) failed: %2").arg(id, failureText(std::current_exception())));
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<Strategy>> StrategyService::transition(QString id, QString action) const
{
    std::exception_ptr failure;
    try {
        const HttpResponse response
            = co_await post(RestPath(QStringLiteral("/strategies")).id(id).add(action));
        co_return strategyOf(response.body());
    } catch (...) {
        failure = std::current_exception();
    }
    log(QStringLiteral("%1(%2) failed: %3").arg(action, id, failureText(failure)));
    std::rethrow_exception(failure);
}

QCoro::Task<std::optional<Strategy>> StrategyService::activateStrategy(QString id) const
{
    return transition(std::move(id), QStringLiteral("activate"));
}

QCoro::Task<std::optional<Strategy>> StrategyService::pauseStrategy(QString id) const
{
    return transition(std::move(id), QStringLiteral("pause"));
}

QCoro::Task<std::optional<Strategy>> StrategyService::resumeStrategy(QString id) const
{
    return transition(std::move(id), QStringLiteral("resume"));
}

QCoro::Task<std::optional<Strategy>> StrategyService::abandonStrategy(QString id) const
{
    return transition(std::move(id), QStringLiteral("abandon"));
}

QCoro::Task<std::optional<Strategy>> StrategyService::markAchieved(QString id) const
{
    return transition(std::move(id), QStringLiteral("mark-achieved"));
}

QCoro::Task<bool> StrategyService::deleteStrategy(QString id) const
{
    std::exception_ptr failure;
    try {
        const HttpResponse response = co_await del(RestPath(QStringLiteral("/strategies")).id(id));
        if (response.statusCode() >= 200 && response.statusCode() <= 299)
            co_return true;
        co_return envelope::confirmsSuccess(response.body());
    } catch (...) {
        failure = std::current_exception();
    }
    log(QStringLiteral("deleteStrategy(%1) failed: %2").arg(id, failureText(failure)));
    std::rethrow_exception(failure);
}
