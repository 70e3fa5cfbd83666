#pragma once

#include "account_state/feature_module.h"

// The onboarding discovery steps: registers "/onboarding/competitors",
// "/onboarding/footprint" and "/onboarding/achievement-proposal".
FeatureModule onboardingDiscoveryModule();
