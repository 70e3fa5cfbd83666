#pragma once

#include "features/onboarding_goals/connect_beat_services.h"

#include <QWidget>

class ConditionalConnectViewModel;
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
    QVBoxLayout* _contentColumn = nullptr;
};
