#include "features/onboarding_goals/onboarding_goals_module.h"

#include "features/onboarding_goals/connect_beat_pages.h"
#include "features/onboarding_goals/goals_beat_pages.h"

FeatureModule onboardingGoalsModule()
{
    FeatureModule module;
    module.name = QStringLiteral("onboarding_goals");
    module.registerRoutes = [] {
        registerGoalsBeatPages();
        registerConnectBeatPages();
    };
    return module;
}
