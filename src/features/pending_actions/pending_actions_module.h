#pragma once

#include "account_state/feature_module.h"

// The pending actions: "/pending-action/:id" (the detail page). The review
// list and the queue are embedded by the approvals and amplify pages. It
// keeps nothing of an account.
FeatureModule pendingActionsModule();
