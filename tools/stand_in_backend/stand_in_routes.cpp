#include "stand_in_routes.h"

void registerStandInRoutes(StandInBackend& backend)
{
    registerAuthRoutes(backend);
    registerUserRoutes(backend);
    registerCoreRoutes(backend);
    registerChatRoutes(backend);
    registerUpdateRoutes(backend);
    registerFeatureRoutes(backend);
}
