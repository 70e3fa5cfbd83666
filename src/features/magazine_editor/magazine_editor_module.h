#pragma once

#include "account_state/feature_module.h"

// The magazine issue editor at "/documents/magazine/:fileId/editor".
FeatureModule magazineEditorModule();
