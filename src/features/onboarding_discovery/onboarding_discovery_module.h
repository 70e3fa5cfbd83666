#pragma once

#include "account_state/feature_module.h"

// The onboarding discovery steps: registers "/onboarding/competitors",
// "/onboarding/footprint", "/onboarding/important-dates",
// "/onboarding/achievement-proposal", the vertical
// prototype ("/onboarding/vertical", "/onboarding/vertical/ready"), the flow
// choice ("/post-auth-choice") and the stub landing ("/landing/stub").
FeatureModule onboardingDiscoveryModule();
