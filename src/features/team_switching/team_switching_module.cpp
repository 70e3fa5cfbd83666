#include "features/team_switching/team_switching_module.h"

#include "features/team_switching/team_switching_page.h"
#include "navigation/route_registry.h"
#include "navigation/route_state.h"

FeatureModule teamSwitchingModule()
{
    FeatureModule module;
    module.name = QStringLiteral("team_switching");
    module.registerRoutes = [] {
        RouteRegistry::setPage(QStringLiteral("/switching"), [](const RouteState& state) -> QWidget* {
            const QString target = state.queryValue(QStringLiteral("target")).value_or(QString());
            std::optional<SessionTeamMembership> destination;
            if (const auto* membership = state.extra.get<SessionTeamMembership>())
                destination = *membership;
            return new TeamSwitchingPage(target, destination);
        });
    };
    return module;
}
