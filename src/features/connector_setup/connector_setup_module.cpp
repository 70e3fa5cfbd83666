#include "features/connector_setup/connector_setup_module.h"

#include "features/connector_setup/api_key_provider_pages.h"
#include "features/connector_setup/store_cloud_setup_pages.h"
#include "ui/connections/setup_page_registry.h"

void registerConnectorSetupPages()
{
    SetupPageRegistry& registry = SetupPageRegistry::instance();
    // Plain pages: pushed without a route name.
    registry.registerPage({ QStringLiteral("alohaa"), QString(), [] { return new AlohaaSetupPage; } });
    registry.registerPage(
        { QStringLiteral("alohaa_stream"), QString(), [] { return new AlohaaStreamingSetupPage; } });
    registry.registerPage({ QStringLiteral("gnani"), QString(), [] { return new GnaniSetupPage; } });
    registry.registerPage({ QStringLiteral("bolna"), QString(), [] { return new BolnaSetupPage; } });
    registry.registerPage({ QStringLiteral("heygen"), QString(), [] { return new HeygenSetupPage; } });
    registry.registerPage({ QStringLiteral("openai"), QString(), [] { return new OpenAiSetupPage; } });
    registry.registerPage(
        { QStringLiteral("azure_openai"), QString(), [] { return new AzureOpenAiSetupPage; } });
    registerStoreAndCloudSetupPages(registry);
}

FeatureModule connectorSetupModule()
{
    FeatureModule module;
    module.name = QStringLiteral("connector_setup");
    module.registerRoutes = [] { registerConnectorSetupPages(); };
    return module;
}
