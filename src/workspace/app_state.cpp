#include "workspace/app_state.h"

#include "workspace/active_screen_context.h"
#include "workspace/floating_composer_session.h"

namespace AppState {

FloatingComposerSession& composerSession()
{
    // Never destroyed: pages may still read it while the application ends.
    static auto* session = new FloatingComposerSession;
    return *session;
}

ActiveScreenContext& activeScreenContext()
{
    static auto* context = new ActiveScreenContext;
    return *context;
}

} // namespace AppState
