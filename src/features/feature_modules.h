#pragma once

#include "account_state/feature_module.h"

#include <QList>

// Every feature's module, in the order of the feature folders' names.
// Defined by the source generated from the vesk_add_feature() calls (library
// vesk_feature_modules).
const QList<FeatureModule>& featureModules();
