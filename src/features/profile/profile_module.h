#pragma once

#include "account_state/feature_module.h"

// The profile pages' routes.
FeatureModule profileModule();
