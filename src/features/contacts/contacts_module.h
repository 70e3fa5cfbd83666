#pragma once

#include "account_state/feature_module.h"

// The address book's module: "/contacts", "/contacts/new", "/contacts/:id",
// "/contacts/:id/edit", "/contact-lists/new" and "/contact-lists/:id".
FeatureModule contactsModule();
