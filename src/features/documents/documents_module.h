#pragma once

#include "account_state/feature_module.h"

// The documents library and the full-screen editors beside the shell.
FeatureModule documentsModule();
