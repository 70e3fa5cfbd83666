#include "workspace/app_state.h"

#include "base/async.h"
#include "navigation/router.h"
#include "workspace/active_screen_context.h"
#include "workspace/conversation_handoff.h"
#include "workspace/floating_composer_session.h"

namespace {

// The path of the application router's location, without its query.
QString routeInView()
{
    Router* router = appRouter();
    return router ? router->currentLocation().section(QLatin1Char('?'), 0, 0) : QString();
}

// A seed asked for on a page without the composer: a new conversation opens
// on top with it as the draft (and the page's snapshot, as the composer's own
// send would carry), where it can be edited and sent.
void openSeedInNewConversation(const QString& seed)
{
    Router* router = appRouter();
    if (!router)
        return;
    ConversationHandoff handoff;
    handoff.draftText = seed;
    handoff.screenSnapshot = AppState::activeScreenContext().snapshotForRoute(routeInView());
    const RouteExtra extra = RouteExtra::of(handoff);
    runDetached(router->push(QStringLiteral("/conversation/new"), extra));
}

} // namespace

namespace AppState {

FloatingComposerSession& composerSession()
{
    // Never destroyed: pages may still read it while the application ends.
    static auto* session = [] {
        auto* made = new FloatingComposerSession;
        made->setRouteSource(&routeInView);
        made->setElsewhere(&openSeedInNewConversation);
        return made;
    }();
    return *session;
}

ActiveScreenContext& activeScreenContext()
{
    static auto* context = new ActiveScreenContext;
    return *context;
}

} // namespace AppState
