#pragma once

#include "account_state/feature_module.h"

// The tasks pages: "/tasks" and "/tasks/:id".
FeatureModule tasksModule();
