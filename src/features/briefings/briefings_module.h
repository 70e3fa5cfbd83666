#pragma once

#include "account_state/feature_module.h"

// The briefings feature: digests, updates and broadcast runs.
FeatureModule briefingsModule();
