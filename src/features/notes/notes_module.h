#pragma once

#include "account_state/feature_module.h"

// The notes pages ("/notes", "/notes/:id") and "/profile/memory".
FeatureModule notesModule();
