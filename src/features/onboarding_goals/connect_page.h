#pragma once

#include "features/onboarding_goals/connect_beat_services.h"

#include <QWidget>

#include <optional>

class ConnectBeatViewModel;
class LoadFaces;
class OnboardingProgressStrip;
class PrimaryButton;
class QVBoxLayout;

// "/onboarding/connect": the accounts the leader's persona needs, each
// connected in place, the LinkedIn page choice, Continue and the skip.
class OnboardingConnectPage : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingConnectPage(ConnectBeatServices services = {}, QWidget* parent = nullptr);

    ConnectBeatViewModel* model() const { return _model; }

private:
    void render();

    ConnectBeatServices _services;
    ConnectBeatViewModel* _model = nullptr;
    OnboardingProgressStrip* _strip = nullptr;
    // The skeleton, the load failure and the nothing-to-connect face stand
    // in for the tiles until there are accounts to show.
    LoadFaces* _faces = nullptr;
    PrimaryButton* _keepGoing = nullptr;
    QVBoxLayout* _contentColumn = nullptr;
    // The company page the last drawn picker showed as chosen.
    std::optional<QString> _drawnCompany;
    // The entry the last drawn tiles marked as just connected.
    std::optional<QString> _drawnLearning;
};
