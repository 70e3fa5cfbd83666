#pragma once

#include "account_state/feature_module.h"

// The standing rules pages ("/decisions", "/decisions/:id"), the sources page
// ("/input-streams"), the outside world ("/rest-of-the-world") and the
// subjects page ("/subjects").
FeatureModule rulesModule();
