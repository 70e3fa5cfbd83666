#include "features/connector_setup/api_key_provider_pages.h"

#include "config/brand_config.h"

namespace {

const QString apiKeyComeBackTitle = QStringLiteral("Come back here and paste it");

} // namespace

namespace ApiKeyProviderSpecs {

ApiKeyConnectorSpec alohaa()
{
    ApiKeyConnectorSpec s;
    s.title = QStringLiteral("Connect Alohaa");
    s.provider = QStringLiteral("alohaa");
    s.purpose = QStringLiteral("VOICE");
    s.instructionsTitle = QStringLiteral("Get your Alohaa API key");
    s.instructionsSubtitle = QStringLiteral("Walk through these in your Alohaa dashboard. Keep this screen "
                                            "open — you'll come back to paste the key.");
    s.steps = {
        { QStringLiteral("Sign in to your Alohaa dashboard"), QStringLiteral("dashboard.alohaa.ai") },
        { QStringLiteral("Open Settings → Integrations → API Keys"),
            QStringLiteral("Find the API Keys section under Integrations.") },
        { QStringLiteral("Click Generate API Key"), QStringLiteral("A new key will be created for you.") },
        { apiKeyComeBackTitle, QStringLiteral("Copy the key and paste it on the next screen.") },
    };
    s.securityNote = QStringLiteral(
        "Your key is stored encrypted in your account. Revoke it anytime from the Alohaa dashboard.");
    s.keyHeading = QStringLiteral("Paste your API key");
    s.keySubtitle = QStringLiteral("Paste the API key you generated in your Alohaa dashboard.");
    s.keyLabel = QStringLiteral("API Key");
    s.keyHint = QStringLiteral("your alohaa api key");
    s.doneTitle = QStringLiteral("Alohaa connected");
    s.doneBody = QStringLiteral("I can now make and receive voice calls on your behalf.");
    return s;
}

ApiKeyConnectorSpec alohaaStream()
{
    ApiKeyConnectorSpec s;
    s.title = QStringLiteral("Connect Alohaa Live Calling");
    s.provider = QStringLiteral("alohaa_stream");
    s.purpose = QStringLiteral("VOICE");
    s.instructionsTitle = QStringLiteral("Get your Alohaa live calling key");
    s.instructionsSubtitle
        = QStringLiteral("This is a different key from the regular Alohaa one — ask your Alohaa contact for "
                         "live calling access if "
                         "you don't see it. Keep this screen open; you'll come back to paste the key.");
    s.steps = {
        { QStringLiteral("Sign in to your Alohaa dashboard"), QStringLiteral("dashboard.alohaa.ai") },
        { QStringLiteral("Check that live calling is switched on"),
            QStringLiteral(
                "It's a separate add-on. If you can't find it, ask your Alohaa contact to enable it for "
                "your account.") },
        { QStringLiteral("Open Settings → Integrations → API Keys"),
            QStringLiteral("Generate a key for live calling.") },
        { apiKeyComeBackTitle, QStringLiteral("Copy the key and paste it on the next screen.") },
    };
    s.keyHeading = QStringLiteral("Paste your live calling key");
    s.keySubtitle = QStringLiteral("Make sure this is the live calling key, not your regular Alohaa key. "
                                   "They look similar but only one will "
                                   "work here.");
    s.keyLabel = QStringLiteral("Live calling key");
    s.keyHint = QStringLiteral("your alohaa live calling key");
    s.securityNote = QStringLiteral(
        "Your key is stored encrypted in your account. Revoke it anytime from the Alohaa dashboard.");
    s.doneTitle = QStringLiteral("Alohaa live calling connected");
    s.doneBody = QStringLiteral("I can now call your customers and handle the conversation myself.");
    return s;
}

ApiKeyConnectorSpec gnani()
{
    ApiKeyConnectorSpec s;
    s.title = QStringLiteral("Connect Gnani");
    s.provider = QStringLiteral("gnani");
    s.purpose = QStringLiteral("SPEECH");
    s.instructionsTitle = QStringLiteral("Get your Gnani key");
    s.instructionsSubtitle = QStringLiteral("Gnani lets me understand and speak Indian languages on a call. "
                                            "Keep this screen open — you'll come back to "
                                            "paste the key.");
    s.steps = {
        { QStringLiteral("Sign in to your Gnani account"), QStringLiteral("gnani.ai") },
        { QStringLiteral("Open the API keys section"),
            QStringLiteral("You need one key — it covers both listening and speaking.") },
        { QStringLiteral("Generate a key"),
            QStringLiteral("Copy it as soon as it appears; it may not be shown again.") },
        { apiKeyComeBackTitle, QStringLiteral("Paste the key on the next screen.") },
    };
    s.keyHeading = QStringLiteral("Paste your Gnani key");
    s.keySubtitle = QStringLiteral(
        "One key covers both understanding what your customer says and speaking back to them.");
    s.keyLabel = QStringLiteral("Gnani key");
    s.keyHint = QStringLiteral("your gnani api key");
    s.securityNote = QStringLiteral(
        "Your key is stored encrypted in your account. Revoke it anytime from your Gnani account.");
    s.doneTitle = QStringLiteral("Gnani connected");
    s.doneBody = QStringLiteral("I can now understand and speak your customers' language on a call. Pair "
                                "this with a calling connector so I "
                                "have someone to talk to.");
    return s;
}

ApiKeyConnectorSpec bolna()
{
    ApiKeyConnectorSpec s;
    s.title = QStringLiteral("Connect Bolna");
    s.provider = QStringLiteral("bolna");
    s.purpose = QStringLiteral("VOICE");
    s.instructionsTitle = QStringLiteral("Get your Bolna API key");
    s.instructionsSubtitle = QStringLiteral("Walk through these in your Bolna dashboard. Keep this screen "
                                            "open — you'll come back to paste the key.");
    s.steps = {
        { QStringLiteral("Sign in to your Bolna dashboard"), QStringLiteral("platform.bolna.ai") },
        { QStringLiteral("Click your profile → API Keys"),
            QStringLiteral("Open your profile menu to find the API Keys section.") },
        { QStringLiteral("Create a new API key"),
            QStringLiteral("Generate a new key for ") + BrandConfig::appName() + QLatin1Char('.') },
        { apiKeyComeBackTitle, QStringLiteral("Copy the key and paste it on the next screen.") },
    };
    s.securityNote = QStringLiteral("Your key is stored encrypted in your account.");
    s.keyHeading = QStringLiteral("Paste your API key");
    s.keySubtitle = QStringLiteral("Paste the API key you generated in your Bolna dashboard.");
    s.keyLabel = QStringLiteral("API Key");
    s.keyHint = QStringLiteral("your bolna api key");
    s.doneTitle = QStringLiteral("Bolna connected");
    s.doneBody = QStringLiteral("I can now run AI voice agents on your behalf.");
    return s;
}

ApiKeyConnectorSpec heygen()
{
    ApiKeyConnectorSpec s;
    s.title = QStringLiteral("Connect HeyGen");
    s.provider = QStringLiteral("heygen");
    s.purpose = QStringLiteral("VIDEO_GEN");
    s.instructionsTitle = QStringLiteral("Get your HeyGen API token");
    s.instructionsSubtitle = QStringLiteral("Walk through these in your HeyGen account. Keep this screen "
                                            "open — you'll come back to paste the key.");
    s.steps = {
        { QStringLiteral("Sign in to HeyGen"), QStringLiteral("app.heygen.com") },
        { QStringLiteral("Click your profile → API Token"),
            QStringLiteral("Open your profile menu and navigate to the API Token section.") },
        { QStringLiteral("Copy your API token"), QStringLiteral("Copy the token shown on that page.") },
        { apiKeyComeBackTitle, QStringLiteral("Paste your API token on the next screen.") },
    };
    s.securityNote
        = QStringLiteral("Your key is stored encrypted. Revoke it from the HeyGen dashboard anytime.");
    s.keyHeading = QStringLiteral("Paste your API token");
    s.keySubtitle = QStringLiteral("Paste the API token you copied from your HeyGen profile.");
    s.keyLabel = QStringLiteral("API Key");
    s.keyHint = QStringLiteral("your heygen api token");
    s.doneTitle = QStringLiteral("HeyGen connected");
    s.doneBody = QStringLiteral("I can now create AI avatar videos using your account.");
    return s;
}

ApiKeyConnectorSpec openAi()
{
    ApiKeyConnectorSpec s;
    s.title = QStringLiteral("Connect OpenAI");
    s.provider = QStringLiteral("openai");
    s.purpose = QStringLiteral("VIDEO_GEN");
    s.instructionsTitle = QStringLiteral("Get your OpenAI API key");
    s.instructionsSubtitle = QStringLiteral("Walk through these on the OpenAI platform. Keep this screen "
                                            "open — you'll come back to paste the key.");
    s.steps = {
        { QStringLiteral("Sign in to platform.openai.com"),
            QStringLiteral("Use your OpenAI account credentials.") },
        { QStringLiteral("Open API Keys in the left navigation"),
            QStringLiteral("Find the API Keys section in the sidebar.") },
        { QStringLiteral("Click Create new secret key"),
            QStringLiteral("Give it a name so you can identify it later.") },
        { QStringLiteral("Copy the key — you can only see it once"),
            QStringLiteral("OpenAI shows the key only once. Copy it before closing the dialog.") },
        { apiKeyComeBackTitle, QStringLiteral("Paste your secret key on the next screen.") },
    };
    s.securityNote = QStringLiteral(
        "Your key is stored encrypted. If you ever need to revoke it, do so from the OpenAI platform.");
    s.keyHeading = QStringLiteral("Paste your API key");
    s.keySubtitle = QStringLiteral("Paste the secret key you generated on the OpenAI platform.");
    s.keyLabel = QStringLiteral("API Key");
    s.keyHint = QStringLiteral("sk-...");
    s.doneTitle = QStringLiteral("OpenAI connected");
    s.doneBody = QStringLiteral("I can now generate Sora videos using your OpenAI key.");
    return s;
}

ApiKeyConnectorSpec azureOpenAi()
{
    const QString endpointExample = QStringLiteral("https://your-resource.openai.azure.com/");
    ApiKeyConnectorSpec s;
    s.title = QStringLiteral("Connect Azure OpenAI");
    s.provider = QStringLiteral("azure_openai");
    s.purpose = QStringLiteral("IMAGE_GEN");
    s.instructionsTitle = QStringLiteral("Get your Azure OpenAI credentials");
    s.instructionsSubtitle = QStringLiteral("Walk through these in the Azure portal. Keep this screen open — "
                                            "you'll come back to paste both values.");
    s.steps = {
        { QStringLiteral("Sign in to the Azure portal"), QStringLiteral("portal.azure.com") },
        { QStringLiteral("Open your Azure OpenAI resource → Keys and Endpoint"),
            QStringLiteral(
                "Navigate to your Azure OpenAI resource and find the Keys and Endpoint section.") },
        { QStringLiteral("Copy KEY 1 (or KEY 2) and the Endpoint URL"),
            QStringLiteral("The endpoint looks like ") + endpointExample },
        { QStringLiteral("Come back here and paste both"),
            QStringLiteral("Paste your API key and endpoint URL on the next screen.") },
    };
    s.securityNote = QStringLiteral(
        "Your key is stored encrypted. The endpoint URL is stored in plaintext as it is not a secret.");
    s.keyHeading = QStringLiteral("Paste your credentials");
    s.keySubtitle = QStringLiteral("Paste the API key and endpoint URL from your Azure OpenAI resource.");
    s.keyLabel = QStringLiteral("API Key");
    s.keyHint = QStringLiteral("your azure openai api key");
    s.saveLabel = QStringLiteral("Save credentials");
    s.configField = ApiKeyConfigField { QStringLiteral("baseUrl"), QStringLiteral("Resource Endpoint"),
        endpointExample };
    s.doneTitle = QStringLiteral("Azure OpenAI connected");
    s.doneBody = QStringLiteral("I can now use your Azure OpenAI key for image generation.");
    return s;
}

QList<ApiKeyConnectorSpec> all()
{
    return { alohaa(), alohaaStream(), gnani(), bolna(), heygen(), openAi(), azureOpenAi() };
}

} // namespace ApiKeyProviderSpecs
