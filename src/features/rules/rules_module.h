#pragma once

#include "account_state/feature_module.h"

// The standing rules pages ("/decisions", "/decisions/:id"), the sources page
// ("/input-streams") and the subjects page ("/subjects").
FeatureModule rulesModule();
