// The stand-in's answers for the goals and connections beats of onboarding.
#include "stand_in_routes.h"

void registerGoalsBeatStandInRoutes(StandInBackend& backend);
void registerConnectBeatStandInRoutes(StandInBackend& backend);

void registerOnboardingGoalsRoutes(StandInBackend& backend)
{
    registerGoalsBeatStandInRoutes(backend);
    registerConnectBeatStandInRoutes(backend);
}
