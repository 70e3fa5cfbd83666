#include "stand_in_routes.h"

void registerStandInRoutes(StandInBackend& backend)
{
    registerAuthRoutes(backend);
    registerUserRoutes(backend);
    registerChatRoutes(backend);
    registerUpdateRoutes(backend);
    registerDashboardRoutes(backend);
    registerFeatureRoutes(backend);
}
