#pragma once

#include "account_state/feature_module.h"

// The reports feature: the hub, report, day, mentions and audit pages.
FeatureModule reportsModule();
