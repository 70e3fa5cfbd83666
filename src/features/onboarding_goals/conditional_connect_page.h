#pragma once

#include "features/onboarding_goals/connect_beat_services.h"

#include <QWidget>

class ConditionalConnectViewModel;
class LoadFaces;
class OnboardingProgressStrip;
class QVBoxLayout;

// "/onboarding/conditional-connect": the connections the chosen outcomes
// still need, each connected in place or asked of a specialist, then
// Continue or skip.
class OnboardingConditionalConnectPage : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingConditionalConnectPage(ConnectBeatServices services = {}, QWidget* parent = nullptr);

    ConditionalConnectViewModel* model() const { return _model; }

private:
    void render();

    ConnectBeatServices _services;
    ConditionalConnectViewModel* _model = nullptr;
    OnboardingProgressStrip* _strip = nullptr;
    // The skeleton and the failures stand in for the gaps until they are read.
    LoadFaces* _faces = nullptr;
    QVBoxLayout* _contentColumn = nullptr;
};
