#pragma once

#include "features/onboarding_discovery/discovery_services.h"
#include "features/onboarding_discovery/persona_pick.h"

#include <QWidget>

class QVBoxLayout;
class PrimaryButton;
class KitLabel;

// "/onboarding/persona-pick": who the assistant works for, the persona, and
// the optional details; Continue hands over to the walker.
class OnboardingPersonaPickPage : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingPersonaPickPage(OnboardingDiscoveryServices services = {}, QWidget* parent = nullptr);

    PersonaPickViewModel* model() const { return _model; }
    void pressContinue();

private:
    void render();
    void renderGate();
    void renderSection();
    void renderGrid();
    void renderPreview();
    void renderFooter();

    OnboardingDiscoveryServices _services;
    PersonaPickViewModel* _model = nullptr;
    QVBoxLayout* _gate = nullptr;
    QVBoxLayout* _section = nullptr;
    QVBoxLayout* _grid = nullptr;
    QVBoxLayout* _preview = nullptr;
    KitLabel* _error = nullptr;
    PrimaryButton* _continue = nullptr;
    // What each part was last drawn from; a part is redrawn only when its
    // key changes, so the fields keep their focus while the leader types.
    QString _gateKey;
    QString _sectionKey;
    QString _gridKey;
    QString _previewKey;
};
