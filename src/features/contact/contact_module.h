#pragma once

#include "account_state/feature_module.h"

// The contact pages: "/contact" and "/settings/contact".
FeatureModule contactModule();
