#include "features/dashboard/dashboard_module.h"

#include "features/dashboard/dashboard_page.h"
#include "navigation/route_registry.h"

FeatureModule dashboardModule()
{
    FeatureModule module;
    module.name = QStringLiteral("dashboard");
    module.registerRoutes = [] {
        RouteRegistry::setPage(
            QStringLiteral("/dashboard"), [](const RouteState&) { return new DashboardPage; });
    };
    return module;
}
