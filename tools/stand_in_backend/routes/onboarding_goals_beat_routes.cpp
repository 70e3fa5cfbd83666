// Goals, strategize and brand kit beats. The brand kit beat saves through
// the brand kit routes of the profile pages (routes/profile_routes.cpp); the
// goal proposals and strategize answers are the core onboarding routes'.
#include "stand_in_routes.h"

void registerGoalsBeatStandInRoutes([[maybe_unused]] StandInBackend& backend) { }
