#pragma once

#include "account_state/feature_module.h"

// The camera environment: "/cameras" and "/cameras/:cameraId".
FeatureModule camerasModule();
