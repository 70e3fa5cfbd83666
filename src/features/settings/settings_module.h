#pragma once

#include "account_state/feature_module.h"

// The settings pages ("/settings" and its children), the setup hub
// ("/setup-hub") and the push diagnostics ("/debug/fcm").
FeatureModule settingsModule();
