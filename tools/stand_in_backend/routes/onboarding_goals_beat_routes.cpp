// Goals, strategize and brand kit beats.
#include "stand_in_routes.h"

void registerGoalsBeatStandInRoutes([[maybe_unused]] StandInBackend& backend) { }
