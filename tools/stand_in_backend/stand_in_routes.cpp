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
    registerVideoToolsRoutes(backend);
    registerInsightsRoutes(backend);
    registerPlanningRoutes(backend);
    registerOnboardingRoutes(backend);
    registerDashboardRoutes(backend);
    registerVoiceRoutes(backend);
    registerUploadRoutes(backend);
    // The media routes name their seeded documents literally, so they go
    // before the artifact routes' "/documents/:id/..." patterns.
    registerArtifactMediaRoutes(backend);
    registerArtifactRoutes(backend);
    registerFeatureRoutes(backend);
}
