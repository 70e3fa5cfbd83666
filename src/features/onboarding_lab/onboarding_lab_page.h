#pragma once

#include "features/onboarding_lab/onboarding_lab_services.h"

#include <QWidget>

class ElegantDropdownButton;
class ElegantSwitch;
class OnboardingLabViewModel;
class PrimaryButton;
class TextActionButton;

// "/_dev/onboarding-lab", "See how setup works": Start walks the real
// onboarding from its first screen over example data; Jump lands on a
// chosen phase of the classic or new flow as a chosen persona.
class OnboardingLabPage : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingLabPage(OnboardingLabServices services = {}, QWidget* parent = nullptr);
    ~OnboardingLabPage() override;

    OnboardingLabViewModel* viewModel() const { return _viewModel; }
    PrimaryButton* startButton() const { return _start; }
    ElegantSwitch* newFlowSwitch() const { return _newFlow; }
    ElegantDropdownButton* personaPill() const { return _personaPill; }
    ElegantDropdownButton* phasePill() const { return _phasePill; }
    TextActionButton* jumpButton() const { return _jump; }

    void openPersonaPopup();
    void openPhasePopup();

private:
    void render();

    OnboardingLabViewModel* _viewModel = nullptr;
    PrimaryButton* _start = nullptr;
    ElegantSwitch* _newFlow = nullptr;
    ElegantDropdownButton* _personaPill = nullptr;
    ElegantDropdownButton* _phasePill = nullptr;
    TextActionButton* _jump = nullptr;
};
