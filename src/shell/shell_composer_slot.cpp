#include "shell/shell_composer_slot.h"

#include "navigation/router.h"
#include "shell/app_router.h"
#include "shell/shell_slots.h"
#include "ui/composer/floating_composer_host.h"
#include "workspace/active_screen_context.h"
#include "workspace/app_state.h"
#include "workspace/conversation_handoff.h"

bool openNewConversationFromComposer(const QString& text, const std::optional<QList<Attachment>>& attachments)
{
    Router* router = appRouter();
    if (!router)
        return false;
    const QString path = router->currentLocation().section(QLatin1Char('?'), 0, 0);
    ConversationHandoff handoff;
    if (attachments && !attachments->isEmpty())
        handoff.attachments = attachments;
    handoff.screenSnapshot = AppState::activeScreenContext().snapshotForRoute(path);
    router->go(AppRouter::conversationLocationFor(text), RouteExtra::of(handoff));
    return true;
}

void installComposerSlot()
{
    ShellSlots::instance().composerHost
        = [] { return new FloatingComposerHost(&openNewConversationFromComposer); };
}
