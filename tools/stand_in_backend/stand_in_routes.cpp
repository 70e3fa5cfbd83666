#include "stand_in_routes.h"

void registerStandInRoutes(StandInBackend& backend)
{
    // Before the sign-in routes: their "/oauth/:provider" would take
    // "/oauth/connections" otherwise.
    registerConnectionRoutes(backend);
    registerAuthRoutes(backend);
    registerUserRoutes(backend);
    registerCoreRoutes(backend);
    registerChatRoutes(backend);
    registerUpdateRoutes(backend);
    registerInsightsRoutes(backend);
    registerPlanningRoutes(backend);
    registerDashboardRoutes(backend);
    registerVoiceRoutes(backend);
    registerUploadRoutes(backend);
    registerArtifactRoutes(backend);
    registerArtifactMediaRoutes(backend);
    registerFeatureRoutes(backend);
}
