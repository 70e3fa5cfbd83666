#pragma once

#include "account_state/feature_module.h"

// The guided onboarding's own pages: "/onboarding/walker",
// "/onboarding/complete", "/onboarding/team-invites" and
// "/onboarding/ai-consent"; it installs the walker's onboarding flow and the
// frame's default progress strip.
FeatureModule onboardingModule();
