#pragma once

#include "account_state/feature_module.h"

// The playbooks feature: the playbooks page, its reader and the library.
FeatureModule playbooksModule();
