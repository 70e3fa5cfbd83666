#include "features/connections/connections_module.h"

#include "features/connections/accounts_connections_page.h"
#include "navigation/route_registry.h"
#include "navigation/route_state.h"

FeatureModule connectionsModule()
{
    FeatureModule module;
    module.name = QStringLiteral("connections");
    module.registerRoutes = [] {
        RouteRegistry::setPage(QStringLiteral("/settings/accounts"),
            [](const RouteState&) -> QWidget* { return new AccountsConnectionsPage; });
    };
    return module;
}
