#pragma once

#include "account_state/feature_module.h"

// The dashboard feature: the desktop dashboard at "/dashboard". It keeps
// nothing of an account itself: the tiles' data belongs to the engine's
// orchestrator and the layout configuration, which the account scope ends.
FeatureModule dashboardModule();
