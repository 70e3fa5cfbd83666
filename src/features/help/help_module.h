#pragma once

#include "account_state/feature_module.h"

// The help hub: "/profile/help", "/profile/help/prompts" and "/profile/help/howtos".
FeatureModule helpModule();
