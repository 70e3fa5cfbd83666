#pragma once

#include "account_state/feature_module.h"

// The standing rules pages: "/decisions" and "/decisions/:id".
FeatureModule rulesModule();
