#pragma once

#include "account_state/feature_module.h"

// The onboarding discovery steps. Their pages are not registered yet; the
// module holds the research page's models.
FeatureModule onboardingDiscoveryModule();
