#pragma once

#include "account_state/feature_module.h"

// The e-mail inbox ("/emails", "/emails/:threadKey") and "/notifications".
FeatureModule inboxModule();
