#pragma once

#include "account_state/feature_module.h"

// The goals and connections beats of onboarding.
FeatureModule onboardingGoalsModule();
