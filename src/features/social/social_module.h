#pragma once

#include "account_state/feature_module.h"

// The social pages: "/your-activity", one account's page
// "/your-activity/:platform/:platformUserId" (query "post") and the
// campaigns reporting page "/analytics/campaigns".
FeatureModule socialModule();
