#include "features/messaging/messaging_module.h"

#include "features/messaging/message_thread_page.h"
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
        RouteRegistry::setPage(
            QStringLiteral("/messaging/:conversationId"), [](const RouteState& state) -> QWidget* {
                return new MessageThreadPage(MessageThreadRoute::fromRoute(state));
            });
    };
    return module;
}
