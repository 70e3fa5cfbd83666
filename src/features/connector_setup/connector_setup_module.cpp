#include "features/connector_setup/connector_setup_module.h"

#include "features/connector_setup/api_key_provider_pages.h"
#include "features/connector_setup/custom_connector_picker_page.h"
#include "features/connector_setup/custom_streams_page.h"
#include "features/connector_setup/key_form_pages.h"
#include "features/connector_setup/store_cloud_setup_pages.h"
#include "features/connector_setup/telegram_user_setup_page.h"
#include "ui/connections/custom_system_streams_hook.h"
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
    registry.registerPage({ QStringLiteral("jira"), QString(), [] { return new JiraSetupPage; } });
    registry.registerPage({ QStringLiteral("wordpress"), QString(), [] { return new WordPressSetupPage; } });
    registry.registerPage(
        { QStringLiteral("telegram_user"), QString(), [] { return new TelegramUserSetupPage; } });
    // "Connect your own" opens the picker of access styles.
    registry.registerPage(
        { QStringLiteral("employee_hub"), QString(), [] { return new CustomConnectorPickerPage; } });
    // A saved custom system's Reconnect: the wizard that saved it.
    registry.registerPage(
        { QStringLiteral("employee_hub_keys"), QString(), [] { return new EmployeeHubSetupPage; } });
    registry.registerPage(
        { QStringLiteral("custom_key_secret"), QString(), [] { return new CustomKeySecretSetupPage; } });
    // Tracked pages: pushed under their route name.
    registry.registerPage({ QStringLiteral("twilio"), QStringLiteral("wizard:twilio-setup"),
        [] { return new TwilioSetupPage; } });
    registry.registerPage({ QStringLiteral("mailgun"), QStringLiteral("wizard:mailgun-setup"),
        [] { return new MailgunSetupPage; } });
    registry.registerPage({ QStringLiteral("razorpay"), QStringLiteral("wizard:byok-razorpay"),
        [] { return new RazorpayByokSetupPage; } });
    registry.registerPage({ QStringLiteral("telegram"), QStringLiteral("wizard:telegram-setup"),
        [] { return new TelegramSetupPage; } });
    registerStoreAndCloudSetupPages(registry);
}

FeatureModule connectorSetupModule()
{
    FeatureModule module;
    module.name = QStringLiteral("connector_setup");
    module.registerRoutes = [] {
        registerConnectorSetupPages();
        setCustomSystemStreamsOpener(&openCustomSystemStreamsPage);
    };
    return module;
}
