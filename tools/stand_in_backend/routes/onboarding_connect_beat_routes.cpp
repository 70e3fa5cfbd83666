// Connect, subjects, conditional connect and area cards beats.
#include "stand_in_routes.h"

void registerConnectBeatStandInRoutes([[maybe_unused]] StandInBackend& backend) { }
