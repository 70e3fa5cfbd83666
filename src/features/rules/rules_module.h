#pragma once

#include "account_state/feature_module.h"

// The standing rules pages ("/decisions", "/decisions/:id") and the sources
// page ("/input-streams").
FeatureModule rulesModule();
