#pragma once

#include "account_state/feature_module.h"

// The calendar page: "/calendar".
FeatureModule calendarModule();
