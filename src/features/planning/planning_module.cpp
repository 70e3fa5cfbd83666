#include "features/planning/planning_module.h"

#include "features/planning/checkin_library_page.h"
#include "features/planning/goal_library_page.h"
#include "features/planning/goals_page.h"
#include "features/planning/plan_detail_page.h"
#include "features/planning/plan_library_page.h"
#include "features/planning/plan_read_page.h"
#include "features/planning/project_detail_page.h"
#include "features/planning/strategies_page.h"
#include "features/planning/strategy_detail_page.h"
#include "features/planning/work_list_page.h"
#include "navigation/route_registry.h"
#include "navigation/route_state.h"

FeatureModule planningModule()
{
    FeatureModule module;
    module.name = QStringLiteral("planning");
    module.registerRoutes = [] {
        RouteRegistry::setPage(
            QStringLiteral("/goals"), [](const RouteState&) -> QWidget* { return new GoalsPage; });
        // A goal has no page of its own: its location shows the goals.
        RouteRegistry::setPage(
            QStringLiteral("/goals/:id"), [](const RouteState&) -> QWidget* { return new GoalsPage; });
        RouteRegistry::setPage(QStringLiteral("/goals/library"),
            [](const RouteState&) -> QWidget* { return new GoalLibraryPage; });
        RouteRegistry::setPage(QStringLiteral("/strategies"), [](const RouteState& state) -> QWidget* {
            return new StrategiesPage(state.queryValue(QStringLiteral("goalId")));
        });
        RouteRegistry::setPage(QStringLiteral("/routines"),
            [](const RouteState&) -> QWidget* { return new WorkListPage(WorkListKind::checkins); });
        RouteRegistry::setPage(QStringLiteral("/routines/library"),
            [](const RouteState&) -> QWidget* { return new CheckinLibraryPage; });
        RouteRegistry::setPage(QStringLiteral("/sequences"),
            [](const RouteState&) -> QWidget* { return new WorkListPage(WorkListKind::followUpPlans); });
        RouteRegistry::setPage(QStringLiteral("/sequences/library"),
            [](const RouteState&) -> QWidget* { return new PlanLibraryPage; });
        RouteRegistry::setPage(
            QStringLiteral("/sequences/library/:tag"), [](const RouteState& state) -> QWidget* {
                std::optional<FollowUpPlanLibraryEntry> entry;
                if (const auto* given = state.extra.get<FollowUpPlanLibraryEntry>())
                    entry = *given;
                return new PlanReadPage(state.pathParameters.value(QStringLiteral("tag")), entry);
            });
        RouteRegistry::setPage(QStringLiteral("/projects"),
            [](const RouteState&) -> QWidget* { return new WorkListPage(WorkListKind::projects); });
        RouteRegistry::setPage(QStringLiteral("/strategies/:id"), [](const RouteState& state) -> QWidget* {
            return new StrategyDetailPage(state.pathParameters.value(QStringLiteral("id")));
        });
        RouteRegistry::setPage(QStringLiteral("/sequences/:id"), [](const RouteState& state) -> QWidget* {
            return new PlanDetailPage(state.pathParameters.value(QStringLiteral("id")));
        });
        RouteRegistry::setPage(QStringLiteral("/projects/:id"), [](const RouteState& state) -> QWidget* {
            return new ProjectDetailPage(state.pathParameters.value(QStringLiteral("id")));
        });
    };
    return module;
}
