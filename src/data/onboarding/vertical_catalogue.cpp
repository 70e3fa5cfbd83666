#include "data/onboarding/vertical_catalogue.h"

namespace vertical_onboarding {

namespace {

OnboardingOption option(
    const char* id, const char* label, const char* description, const char* icon, Accent accent)
{
    return OnboardingOption { QString::fromUtf8(id), QString::fromUtf8(label), QString::fromUtf8(description),
        QString::fromLatin1(icon), accent, nullptr };
}

VerticalConfig build()
{
    VerticalConfig config;
    config.verticals = {
        Vertical { QStringLiteral("political"), QStringLiteral("Political"),
            QStringLiteral("Parties, individual politicians, and campaign teams"),
            QStringLiteral("account_balance"), Accent::political,
            OnboardingStep { StepType::choice, QStringLiteral("role"),
                QStringLiteral("Which best describes you?"),
                QStringLiteral("We will tailor your workspace and intake accordingly."),
                {
                    option("party", "Political party", "Organisation-wide workspace with multiple leaders",
                        "groups", Accent::political),
                    option("politician", "Individual politician",
                        "Personal workspace for your campaign and constituency", "person", Accent::political),
                    option("agency", "Agency or campaign team",
                        "Run workflows for the politicians you support", "campaign", Accent::political),
                } } },
        Vertical { QStringLiteral("poultry"), QStringLiteral("Poultry"),
            QStringLiteral("Layers, breeders, broilers, and integration units"), QStringLiteral("egg"),
            Accent::poultry,
            OnboardingStep { StepType::choice, QStringLiteral("subtype"),
                QStringLiteral("What kind of poultry operation?"), std::nullopt,
                {
                    option("layer", "Layer farm", "Egg production", "egg_alt", Accent::poultry),
                    option(
                        "breeder", "Breeding farm", "Hatchery and breeding stock", "nest", Accent::poultry),
                    option("broiler", "Broiler farm", "Meat production", "restaurant", Accent::poultry),
                    option("integration", "Integration unit", "Multi-stage poultry operations", "hub",
                        Accent::poultry),
                    option("other", "Something else", "Tell us more during onboarding", "more_horiz",
                        Accent::poultry),
                } } },
        Vertical { QStringLiteral("freestyle"), QStringLiteral("Let me figure it out"),
            QStringLiteral("Pick the modules that match what you need to solve"), QStringLiteral("explore"),
            Accent::freestyle,
            OnboardingStep { StepType::choice, QStringLiteral("module"),
                QStringLiteral("What are you here to solve?"), std::nullopt,
                {
                    option("marketing", "Marketing operations", "Campaigns, content, and audience",
                        "campaign", Accent::freestyle),
                    option("branding", "Branding operations", "Brand voice and visual identity", "palette",
                        Accent::freestyle),
                    option("financial_ops", "Financial operations", "Budgets, expenses, and reporting",
                        "account_balance_wallet", Accent::freestyle),
                    option("team_mgmt", "Team management", "Roles, tasks, and collaboration", "diversity_3",
                        Accent::freestyle),
                } } },
    };
    return config;
}

} // namespace

const Vertical* VerticalConfig::find(const QString& id) const
{
    for (const Vertical& vertical : verticals) {
        if (vertical.id == id)
            return &vertical;
    }
    return nullptr;
}

const VerticalConfig& verticalConfig()
{
    static const VerticalConfig config = build();
    return config;
}

} // namespace vertical_onboarding
