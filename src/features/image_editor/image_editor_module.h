#pragma once

#include "account_state/feature_module.h"

// The image editor's page at "/documents/image/:fileId/editor".
FeatureModule imageEditorModule();
