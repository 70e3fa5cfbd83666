#include "features/connector_setup/store_cloud_setup_pages.h"

#include "features/connector_setup/app_store_setup_page.h"
#include "features/connector_setup/cloud_connect_page.h"
#include "features/connector_setup/play_console_setup_page.h"
#include "ui/connections/setup_page_registry.h"

void registerStoreAndCloudSetupPages(SetupPageRegistry& registry)
{
    // All five are pushed without a route name.
    registry.registerPage(
        { QStringLiteral("app_store_connect"), QString(), [] { return new AppStoreConnectSetupPage; } });
    registry.registerPage(
        { QStringLiteral("google_play_console"), QString(), [] { return new GooglePlayConsoleSetupPage; } });
    registry.registerPage({ QStringLiteral("aws"), QString(), [] { return new AwsSetupPage; } });
    registry.registerPage({ QStringLiteral("azure"), QString(), [] { return new AzureSetupPage; } });
    registry.registerPage({ QStringLiteral("gcp"), QString(), [] { return new GcpSetupPage; } });
}
