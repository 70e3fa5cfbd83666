#pragma once

#include "account_state/feature_module.h"

// The accounts and connections page: "/settings/accounts".
FeatureModule connectionsModule();
