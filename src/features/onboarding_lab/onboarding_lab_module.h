#pragma once

#include "account_state/feature_module.h"

// The onboarding lab: "/_dev/onboarding-lab" and "/_dev/strategy-card".
FeatureModule onboardingLabModule();
