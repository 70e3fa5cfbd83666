#pragma once

#include "account_state/feature_module.h"

// The plan-review beats of onboarding: the pages and their routes.
FeatureModule onboardingPlanModule();
