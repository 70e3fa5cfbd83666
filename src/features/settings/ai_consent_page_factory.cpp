#include "features/settings/ai_consent_page_factory.h"

namespace {
std::function<QWidget*()>& readOnlyAiConsentBuilder()
{
    static std::function<QWidget*()> builder;
    return builder;
}
} // namespace

QWidget* makeReadOnlyAiConsentPage()
{
    const std::function<QWidget*()>& builder = readOnlyAiConsentBuilder();
    return builder ? builder() : nullptr;
}

void setReadOnlyAiConsentPageBuilder(std::function<QWidget*()> builder)
{
    readOnlyAiConsentBuilder() = std::move(builder);
}
