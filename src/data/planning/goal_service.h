#pragma once

#include "data/planning/goal.h"
#include "data/planning/planning_client.h"
#include "net/paginated_response.h"

#include <QCoro/QCoroTask>

#include <optional>

// The goals resource ("/goals"). Lists read "data" as a list, or its
// "items" or "goals"; single goals read the "data" object; the library
// wants {"status": "success"}.
class GoalService : public PlanningClient {
public:
    explicit GoalService(DioClient* client);

    // Logged and rethrown on failure.
    QCoro::Task<QList<Goal>> listGoals(std::optional<int> take = std::nullopt) const;
    // The page's metadata is {"statusCounts": ...} when the page has them.
    QCoro::Task<PaginatedResponse<Goal>> listGoalsPaginated(PaginationParams params) const;
    // Quiet (no error toast).
    QCoro::Task<QList<GoalLibraryEntry>> listGoalLibrary() const;
    // None for a blank id (no request) and on failure.
    QCoro::Task<std::optional<Goal>> getGoal(QString id) const;
    // PATCH with `fields` as given. Logged and rethrown on failure.
    QCoro::Task<std::optional<Goal>> updateGoal(QString id, Json fields) const;
    // {"status": "success"} or {"success": true}; false on failure.
    QCoro::Task<bool> deleteGoal(QString id) const;
};
