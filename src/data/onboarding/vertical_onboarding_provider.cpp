#include "data/onboarding/vertical_onboarding_provider.h"

VerticalOnboardingProvider::VerticalOnboardingProvider(
    VerticalOnboardingService service, Clock clock, QObject* parent)
    : QObject(parent)
    , _service(service)
    , _clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); }))
{
    _state = _service.loadState();
    _hydrated = true;
}

void VerticalOnboardingProvider::replace(VerticalOnboardingState state)
{
    _state = std::move(state);
    _service.saveState(_state);
    Q_EMIT changed();
}

void VerticalOnboardingProvider::selectVertical(const QString& verticalId)
{
    VerticalOnboardingState next = _state;
    next.verticalId = verticalId;
    next.selections = {};
    replace(std::move(next));
}

void VerticalOnboardingProvider::select(const QString& stepId, const QString& optionId)
{
    VerticalOnboardingState next = _state;
    next.selections.insert(stepId, optionId);
    replace(std::move(next));
}

void VerticalOnboardingProvider::complete()
{
    VerticalOnboardingState next = _state;
    next.completedAt = _clock();
    replace(std::move(next));
}

void VerticalOnboardingProvider::goBack()
{
    if (!_state.verticalId)
        return;
    const vertical_onboarding::Vertical* vertical = config().find(*_state.verticalId);
    if (!vertical) {
        replace({});
        return;
    }
    // The last step of the vertical's flow that has an answer.
    std::optional<QString> lastAnswered;
    const vertical_onboarding::OnboardingStep* step = &vertical->firstStep;
    while (step) {
        const std::optional<QString> chosen = _state.selections.value(step->id);
        if (!chosen)
            break;
        lastAnswered = step->id;
        const vertical_onboarding::OnboardingOption* matched = nullptr;
        for (const vertical_onboarding::OnboardingOption& option : step->options) {
            if (option.id == *chosen) {
                matched = &option;
                break;
            }
        }
        step = matched ? matched->followUp.get() : nullptr;
    }
    if (!lastAnswered) {
        replace({});
        return;
    }
    VerticalOnboardingState next = _state;
    next.selections.remove(*lastAnswered);
    replace(std::move(next));
}

void VerticalOnboardingProvider::reset()
{
    _service.resetState();
    _state = {};
    Q_EMIT changed();
}
