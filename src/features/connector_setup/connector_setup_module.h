#pragma once

#include "account_state/feature_module.h"

// The connector setup pages, registered in the connect flow's page-factory
// seam (SetupPageRegistry) under their provider keys.
FeatureModule connectorSetupModule();

// Registers every page of the feature in SetupPageRegistry.
void registerConnectorSetupPages();
