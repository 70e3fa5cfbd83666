#pragma once

#include "base/view_model.h"
#include "data/onboarding/persona_catalog.h"
#include "features/onboarding_lab/onboarding_lab_services.h"

#include <QList>
#include <QString>

struct OnboardingLabState {
    PersonaRole persona; // the catalogue's first role
    int phasePosition = 0; // in the selected flow's full list
    bool newFlow = true;
    bool launched = false;
};

// One entry of the lab's two popups.
struct OnboardingLabChoice {
    int position = 0;
    QString label;
    char32_t icon = 0;
    bool selected = false;
};

// The lab page's state and actions. Opening the page ends any rehearsal;
// closing it without Start or Jump ends one again (closed()).
class OnboardingLabViewModel : public StateViewModel<OnboardingLabState> {
    Q_OBJECT
public:
    static constexpr const char* detailedSuffix = " (detailed example)";

    explicit OnboardingLabViewModel(OnboardingLabServices services, QObject* parent = nullptr);

    // The phase pill: "From the beginning" at position 0, else the phase's title.
    QString phaseLabel() const;
    QString personaLabel() const { return _state.persona.label; }
    // The 24 catalogue roles, the detailed examples marked.
    QList<OnboardingLabChoice> personaChoices() const;
    // Every phase of the selected flow, the business-only ones included.
    QList<OnboardingLabChoice> phaseChoices() const;

    void choosePersona(int position);
    void choosePhase(int position);
    void setNewFlow(bool on);
    // Start: the first onboarding screen, no persona chosen yet.
    void start();
    // Jump: the walker on the chosen phase as the chosen persona.
    void jump();
    // The page closes.
    void closed();

private:
    OnboardingLabServices _services;
};
