#pragma once

#include "account_state/feature_module.h"

// The business pages: "/pipeline", "/reviews", "/reviews/:provider/:reviewId",
// "/bookings", "/customers", "/invoices" and "/cash-position".
FeatureModule businessModule();
