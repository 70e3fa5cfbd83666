#include "features/updates/updates_module.h"

#include "features/updates/updates_page.h"
#include "navigation/route_registry.h"
#include "navigation/route_state.h"

FeatureModule updatesModule()
{
    FeatureModule module;
    module.name = QStringLiteral("updates");
    module.registerRoutes = [] {
        RouteRegistry::setPage(
            QStringLiteral("/updates"), [](const RouteState&) -> QWidget* { return new UpdatesPage; });
    };
    return module;
}
