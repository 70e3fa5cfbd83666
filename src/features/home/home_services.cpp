#include "features/home/home_services.h"

#include "app_state/workspace/app_state.h"

FloatingComposerSession& HomeServices::composer() const
{
    return composerSession ? *composerSession : AppState::composerSession();
}
