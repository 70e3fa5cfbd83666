#pragma once

#include "features/connector_setup/api_key_connector_setup_page.h"

// The constant definitions of the providers connected with the leader's own API
// key, and a page type for each (the connect flow opens them by provider key).
namespace ApiKeyProviderSpecs {
ApiKeyConnectorSpec alohaa();
ApiKeyConnectorSpec alohaaStream();
ApiKeyConnectorSpec gnani();
ApiKeyConnectorSpec bolna();
ApiKeyConnectorSpec heygen();
ApiKeyConnectorSpec openAi();
ApiKeyConnectorSpec azureOpenAi();
// Every provider above, in that order.
QList<ApiKeyConnectorSpec> all();
} // namespace ApiKeyProviderSpecs

#define VESK_API_KEY_PROVIDER_PAGE(Type, specFunction)                                                       \
    class Type : public ApiKeyConnectorSetupPage {                                                           \
    public:                                                                                                  \
        explicit Type(ConnectorSetupServices services = {}, QWidget* parent = nullptr)                       \
            : ApiKeyConnectorSetupPage(ApiKeyProviderSpecs::specFunction(), std::move(services), parent)     \
        { }                                                                                                  \
    };

VESK_API_KEY_PROVIDER_PAGE(AlohaaSetupPage, alohaa)
VESK_API_KEY_PROVIDER_PAGE(AlohaaStreamingSetupPage, alohaaStream)
VESK_API_KEY_PROVIDER_PAGE(GnaniSetupPage, gnani)
VESK_API_KEY_PROVIDER_PAGE(BolnaSetupPage, bolna)
VESK_API_KEY_PROVIDER_PAGE(HeygenSetupPage, heygen)
VESK_API_KEY_PROVIDER_PAGE(OpenAiSetupPage, openAi)
VESK_API_KEY_PROVIDER_PAGE(AzureOpenAiSetupPage, azureOpenAi)

#undef VESK_API_KEY_PROVIDER_PAGE
