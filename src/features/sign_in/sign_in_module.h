#pragma once

#include "account_state/feature_module.h"

// The signed-out flow and the account deletion page: "/login",
// "/collect-email" (query "state"), "/reset-password" (queries "email" and
// "token"; back goes to "/login") and "/delete-account". Its pages reach
// the application through SignInServices; it keeps nothing of an account
// (the authentication service owns the session).
FeatureModule signInModule();
