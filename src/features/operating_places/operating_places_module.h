#pragma once

#include "account_state/feature_module.h"

// The operating places pages: "/profile/operates-subjects", its add and edit
// forms.
FeatureModule operatingPlacesModule();
