#pragma once

#include "data/onboarding/vertical_catalogue.h"
#include "data/planning/vertical_onboarding_state.h"

#include <QObject>

#include <functional>

// The application-wide holder of the vertical onboarding's choices, kept on
// the device: the chosen vertical and the option picked at each step. Every
// change replaces the state, saves it and then tells listeners (changed()).
// A save or removal that fails throws to the caller and nobody is told; for
// the saving changes the new state is already held, for reset() (whose
// removal comes first) it is not. The persona pick records its choices
// here: reset(), selectVertical("default"), select("role", persona),
// select("accountType", ...), complete().
class VerticalOnboardingProvider : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    // Reads the saved state at once (hydration); `clock` gives the local
    // time complete() stamps.
    explicit VerticalOnboardingProvider(VerticalOnboardingService service = VerticalOnboardingService(),
        Clock clock = {}, QObject* parent = nullptr);

    const vertical_onboarding::VerticalConfig& config() const
    {
        return vertical_onboarding::verticalConfig();
    }
    bool isHydrated() const { return _hydrated; }
    const VerticalOnboardingState& state() const { return _state; }

    // Chooses a vertical and forgets every selection; completedAt stays.
    void selectVertical(const QString& verticalId);
    // Records the option chosen for a step (a step answered again keeps its
    // place).
    void select(const QString& stepId, const QString& optionId);
    // Undoes the last answered step of the chosen vertical; from its first
    // step, or with a vertical the catalogue does not know, it forgets
    // everything. Without a chosen vertical it does nothing.
    void goBack();
    void complete();
    // Forgets everything, the saved form first.
    void reset();

Q_SIGNALS:
    void changed();

private:
    void replace(VerticalOnboardingState state);

    VerticalOnboardingService _service;
    Clock _clock;
    bool _hydrated = false;
    VerticalOnboardingState _state;
};
