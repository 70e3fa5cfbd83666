#pragma once

#include "features/onboarding_discovery/discovery_services.h"
#include "features/onboarding_discovery/onboarding_summary_model.h"
#include "ui/onboarding/onboarding_timers.h"

#include <QWidget>

class LoadFaces;
class PrimaryButton;
class QVBoxLayout;

// "/onboarding/summary": the success card with its badges, every step's
// outcome, the supporter card with its QR picture and link, and Continue.
class OnboardingSummaryPage : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingSummaryPage(OnboardingDiscoveryServices services = {},
        OnboardingTimers& timers = OnboardingTimers::system(), QWidget* parent = nullptr);

    OnboardingSummaryModel* model() const { return _model; }

private:
    void render();
    void goHome();

    OnboardingDiscoveryServices _services;
    OnboardingSummaryModel* _model = nullptr;
    LoadFaces* _faces = nullptr;
    PrimaryButton* _anyway = nullptr;
    QVBoxLayout* _column = nullptr;
};
