#include "features/trackers/trackers_module.h"

#include "features/trackers/trackers_pages.h"
#include "navigation/route_registry.h"
#include "navigation/route_state.h"

FeatureModule trackersModule()
{
    FeatureModule module;
    module.name = QStringLiteral("trackers");
    module.registerRoutes = [] {
        RouteRegistry::setPage(
            QStringLiteral("/profile/track/:type"), [](const RouteState& state) -> QWidget* {
                return new TrackerListPage(state.pathParameters.value(QStringLiteral("type")));
            });
        RouteRegistry::setPage(
            QStringLiteral("/profile/track/:type/add"), [](const RouteState& state) -> QWidget* {
                return new TrackerFormPage(state.pathParameters.value(QStringLiteral("type")));
            });
    };
    return module;
}
