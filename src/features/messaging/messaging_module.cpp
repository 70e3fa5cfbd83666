#include "features/messaging/messaging_module.h"

#include "features/messaging/messaging_page.h"
#include "navigation/route_registry.h"
#include "navigation/route_state.h"

FeatureModule messagingModule()
{
    FeatureModule module;
    module.name = QStringLiteral("messaging");
    module.registerRoutes = [] {
        RouteRegistry::setPage(
            QStringLiteral("/messaging"), [](const RouteState&) -> QWidget* { return new MessagingPage; });
    };
    return module;
}
