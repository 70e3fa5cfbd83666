#pragma once

#include "account_state/feature_module.h"

// The team pages: "/team" and "/team/member/:userId".
FeatureModule teamModule();
