#pragma once

#include "account_state/feature_module.h"

// Screen awareness: the engine that ends with the account scope, and the
// settings page behind "/settings/screen-awareness" (which redirects to
// "/settings" in this build).
FeatureModule desktopContextModule();
