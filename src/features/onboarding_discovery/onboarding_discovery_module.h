#pragma once

#include "account_state/feature_module.h"

// The onboarding discovery steps: registers "/onboarding/competitors" and
// "/onboarding/footprint".
FeatureModule onboardingDiscoveryModule();
