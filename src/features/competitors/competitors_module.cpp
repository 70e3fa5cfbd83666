#include "features/competitors/competitors_module.h"

#include "features/competitors/competitors_pages.h"
#include "navigation/route_registry.h"
#include "navigation/route_state.h"

FeatureModule competitorsModule()
{
    FeatureModule module;
    module.name = QStringLiteral("competitors");
    module.registerRoutes = [] {
        RouteRegistry::setPage(QStringLiteral("/profile/competitors"),
            [](const RouteState&) -> QWidget* { return new CompetitorsPage; });
        RouteRegistry::setPage(QStringLiteral("/profile/competitors/:competitorUserId"),
            [](const RouteState& state) -> QWidget* {
                return new CompetitorDetailPage(
                    state.pathParameters.value(QStringLiteral("competitorUserId")));
            });
    };
    return module;
}
