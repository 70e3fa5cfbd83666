#include "features/onboarding_discovery/vertical_flow.h"

#include "data/onboarding/vertical_onboarding_provider.h"

namespace vertical_flow {
using vertical_onboarding::OnboardingStep;
using vertical_onboarding::VerticalConfig;

const OnboardingStep* currentStep(const VerticalOnboardingState& state, const VerticalConfig& config)
{
    if (!state.verticalId)
        return nullptr;
    const vertical_onboarding::Vertical* vertical = config.find(*state.verticalId);
    if (!vertical)
        return nullptr;
    if (!state.selections.contains(vertical->firstStep.id))
        return &vertical->firstStep;
    return nullptr;
}

Stage stageFor(const VerticalOnboardingState& state, const VerticalConfig& config)
{
    if (!state.verticalId)
        return Stage::chooseVertical;
    return currentStep(state, config) ? Stage::step : Stage::ready;
}

Handoff handoffFor(const VerticalOnboardingState& state)
{
    if (state.verticalId == QStringLiteral("political")
        && state.selections.value(QStringLiteral("role")) == QStringLiteral("politician"))
        return { QStringLiteral("/onboarding/walker"), QStringLiteral("Start your background setup"),
            QStringLiteral(
                "We'll walk through what we've found. Confirm or correct as we go. Should take a couple of "
                "minutes."),
            true };
    return { QStringLiteral("/landing/stub"), QStringLiteral("Complete onboarding"),
        QStringLiteral("We're setting up your workspace based on your selections."), false };
}

QString intendedRoute(const std::optional<QString>& intended)
{
    return intended && !intended->isEmpty() ? *intended : QStringLiteral("/dashboard");
}

QString humanize(const QString& stepId)
{
    QStringList parts;
    for (const QString& part : stepId.split(QLatin1Char('_'), Qt::SkipEmptyParts))
        parts << part.left(1).toUpper() + part.mid(1);
    return parts.join(QLatin1Char(' '));
}

QList<std::pair<QString, QString>> selectionRows(
    const VerticalOnboardingState& state, const VerticalConfig& config)
{
    QList<std::pair<QString, QString>> rows;
    const vertical_onboarding::Vertical* vertical
        = state.verticalId ? config.find(*state.verticalId) : nullptr;
    if (!vertical)
        return rows;
    rows.append({ QStringLiteral("Portfolio"), vertical->label });
    const OnboardingStep& step = vertical->firstStep;
    if (const std::optional<QString> chosen = state.selections.value(step.id)) {
        for (const vertical_onboarding::OnboardingOption& option : step.options) {
            if (option.id == *chosen) {
                rows.append({ humanize(step.id), option.label });
                break;
            }
        }
    }
    return rows;
}

int columnsFor(int cardCount)
{
    return cardCount >= 4 ? 2 : 1;
}

VerticalOnboardingProvider& provider()
{
    static VerticalOnboardingProvider* shared = new VerticalOnboardingProvider();
    return *shared;
}
} // namespace vertical_flow
