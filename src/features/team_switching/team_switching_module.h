#pragma once

#include "account_state/feature_module.h"

// The team switching feature: "/switching" (the query "target" names the
// destination, "account" when absent; the route's extra is the membership
// to act for, none for the own account). It keeps nothing of an account.
FeatureModule teamSwitchingModule();
