#pragma once

#include "data/planning/planning_client.h"
#include "data/planning/strategy.h"
#include "net/paginated_response.h"

#include <QCoro/QCoroTask>

#include <optional>

// The strategies resource ("/strategies"). Single strategies read the
// "data" object; a reply without one gives none.
class StrategyService : public PlanningClient {
public:
    explicit StrategyService(DioClient* client);

    // Logged and rethrown on failure.
    QCoro::Task<PaginatedResponse<Strategy>> listStrategiesPaginated(std::optional<QString> goalId,
        PaginationParams params, std::optional<QString> status = std::nullopt) const;
    // With goals, subjects and playbooks expanded. None for a blank id (no
    // request) and on failure.
    QCoro::Task<std::optional<Strategy>> getStrategy(QString id) const;
    // POST /strategies/<id>/<action>; logged and rethrown on failure.
    QCoro::Task<std::optional<Strategy>> activateStrategy(QString id) const;
    QCoro::Task<std::optional<Strategy>> pauseStrategy(QString id) const;
    QCoro::Task<std::optional<Strategy>> resumeStrategy(QString id) const;
    QCoro::Task<std::optional<Strategy>> abandonStrategy(QString id) const;
    QCoro::Task<std::optional<Strategy>> markAchieved(QString id) const;
    // True for any 2xx answer. Logged and rethrown on failure.
    QCoro::Task<bool> deleteStrategy(QString id) const;

private:
    QCoro::Task<std::optional<Strategy>> transition(QString id, QString action) const;
};
