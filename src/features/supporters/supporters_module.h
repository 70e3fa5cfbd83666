#pragma once

#include "account_state/feature_module.h"

// The supporter network's module: "/associates", "/my-supporters",
// "/my-vesk-card", "/my-leaders", "/support/enter", "/support-join/:cardId"
// and "/support/join/:cardId". The router guards the shell pages (the
// acting member's permission, as for the other guarded routes).
FeatureModule supportersModule();
