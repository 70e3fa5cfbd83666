// The two app-store wizards' validation and provisioning, the cloud connect
// pages' surfaces, grant recipes and key setup, and the custom system streams.
#include "stand_in_routes.h"

void registerStoreAndCloudSetupRoutes([[maybe_unused]] StandInBackend& backend) { }
