#pragma once

#include "account_state/feature_module.h"

// The conversation pages: "/conversation/:id" ("new" for a new chat).
FeatureModule chatModule();
