#pragma once

#include "account_state/feature_module.h"

// The video studio: "/documents/video/:fileId/editor".
FeatureModule videoStudioModule();
