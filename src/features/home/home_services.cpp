#include "features/home/home_services.h"

#include "workspace/app_state.h"

FloatingComposerSession& HomeServices::composer() const
{
    return composerSession ? *composerSession : AppState::composerSession();
}
