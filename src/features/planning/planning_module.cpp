#include "features/planning/planning_module.h"

#include "features/planning/goal_library_page.h"
#include "features/planning/goals_page.h"
#include "features/planning/strategies_page.h"
#include "navigation/route_registry.h"
#include "navigation/route_state.h"

FeatureModule planningModule()
{
    FeatureModule module;
    module.name = QStringLiteral("planning");
    module.registerRoutes = [] {
        RouteRegistry::setPage(
            QStringLiteral("/goals"), [](const RouteState&) -> QWidget* { return new GoalsPage; });
        RouteRegistry::setPage(QStringLiteral("/goals/library"),
            [](const RouteState&) -> QWidget* { return new GoalLibraryPage; });
        RouteRegistry::setPage(QStringLiteral("/strategies"), [](const RouteState& state) -> QWidget* {
            return new StrategiesPage(state.queryValue(QStringLiteral("goalId")));
        });
    };
    return module;
}
