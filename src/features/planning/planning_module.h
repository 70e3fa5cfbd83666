#pragma once

#include "account_state/feature_module.h"

// The goals page ("/goals") and its library ("/goals/library"), the
// strategies page ("/strategies").
FeatureModule planningModule();
