#pragma once

#include "account_state/feature_module.h"

// The ads pages: "/ads" and its campaign page ":platform/:campaignId"; the
// account scope's one AdsStore.
FeatureModule adsModule();
