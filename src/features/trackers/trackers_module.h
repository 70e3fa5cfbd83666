#pragma once

#include "account_state/feature_module.h"

// The trackers feature: the tracker list and form routes.
FeatureModule trackersModule();
