#include "features/chat/chat_module.h"

#include "features/chat/conversation_page.h"
#include "features/chat/studio_link.h"
#include "features/chat/thread_transcript.h"
#include "navigation/route_registry.h"
#include "navigation/route_state.h"

FeatureModule chatModule()
{
    FeatureModule module;
    module.name = QStringLiteral("chat");
    module.registerRoutes = [] {
        // The chat cards' "Open studio" of a created story project.
        studio_link::install();
        // The message thread page's transcript.
        thread_transcript::install();
        RouteRegistry::setPage(QStringLiteral("/conversation/:id"), [](const RouteState& state) -> QWidget* {
            return new ConversationPage(ConversationPage::Inputs::fromRoute(state));
        });
        // A conversation that does not exist yet (notifications of a new
        // conversation that name none come here).
        RouteRegistry::setPage(QStringLiteral("/chat"),
            [](const RouteState&) -> QWidget* { return new ConversationPage(ConversationPage::Inputs {}); });
    };
    return module;
}
