#pragma once

class SetupPageRegistry;

// Registers the two app-store wizards, the cloud connect pages and the
// custom system streams page.
void registerStoreAndCloudSetupPages(SetupPageRegistry& registry);
