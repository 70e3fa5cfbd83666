#include "features/chat/chat_module.h"

#include "features/chat/conversation_page.h"
#include "navigation/route_registry.h"
#include "navigation/route_state.h"

FeatureModule chatModule()
{
    FeatureModule module;
    module.name = QStringLiteral("chat");
    module.registerRoutes = [] {
        RouteRegistry::setPage(QStringLiteral("/conversation/:id"), [](const RouteState& state) -> QWidget* {
            return new ConversationPage(ConversationPage::Inputs::fromRoute(state));
        });
    };
    return module;
}
