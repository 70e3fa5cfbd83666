#include "features/team/team_module.h"

#include "features/team/team_pages.h"
#include "navigation/route_registry.h"
#include "navigation/route_state.h"

FeatureModule teamModule()
{
    FeatureModule module;
    module.name = QStringLiteral("team");
    module.registerRoutes = [] {
        RouteRegistry::setPage(
            QStringLiteral("/team"), [](const RouteState&) -> QWidget* { return new TeamPage; });
        RouteRegistry::setPage(
            QStringLiteral("/team/member/:userId/edit"), [](const RouteState& state) -> QWidget* {
                return new TeamMemberEditPage(state.pathParameters.value(QStringLiteral("userId")));
            });
        RouteRegistry::setPage(
            QStringLiteral("/team/member/:userId"), [](const RouteState& state) -> QWidget* {
                return new TeamMemberDetailPage(state.pathParameters.value(QStringLiteral("userId")));
            });
    };
    return module;
}
