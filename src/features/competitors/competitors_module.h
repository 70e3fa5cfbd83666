#pragma once

#include "account_state/feature_module.h"

// The competitors feature: "/profile/competitors" and its detail route.
FeatureModule competitorsModule();
