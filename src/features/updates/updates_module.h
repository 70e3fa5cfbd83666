#pragma once

#include "account_state/feature_module.h"

// The updates feed: "/updates".
FeatureModule updatesModule();
