#include "features/connector_setup/store_cloud_setup_pages.h"

#include "ui/connections/setup_page_registry.h"

void registerStoreAndCloudSetupPages([[maybe_unused]] SetupPageRegistry& registry) { }
