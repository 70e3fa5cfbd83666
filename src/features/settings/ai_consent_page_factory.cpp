#include "features/settings/ai_consent_page_factory.h"

QWidget* makeReadOnlyAiConsentPage()
{
    return nullptr;
}
