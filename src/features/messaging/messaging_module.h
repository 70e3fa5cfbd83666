#pragma once

#include "account_state/feature_module.h"

// The direct-message inbox: "/messaging".
FeatureModule messagingModule();
