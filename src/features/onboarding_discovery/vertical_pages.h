#pragma once

#include "features/onboarding_discovery/discovery_services.h"

#include <QWidget>

#include <optional>

class LoadFaces;
class QVBoxLayout;

// "/onboarding/vertical": the vertical selection, then the vertical's one
// question; with both answered it moves on to the ready page. Every choice
// lives in the vertical onboarding state on this device.
class VerticalOnboardingFlow : public QWidget {
    Q_OBJECT
public:
    explicit VerticalOnboardingFlow(OnboardingDiscoveryServices services = {}, QWidget* parent = nullptr);
    void goBack();

private:
    void render();

    OnboardingDiscoveryServices _services;
    LoadFaces* _faces = nullptr;
    QVBoxLayout* _column = nullptr;
    bool _leaving = false;
};

// "/onboarding/vertical/ready": hands over to the walker (political
// politician, marking the introduction step complete) or to "/landing/stub".
class OnboardingReadyPage : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingReadyPage(OnboardingDiscoveryServices services = {}, QWidget* parent = nullptr);
    void proceed();
    void goBack();

private:
    QCoro::Task<> doProceed();

    OnboardingDiscoveryServices _services;
    bool _busy = false;
};

// "/post-auth-choice": the new flow (the vertical state reset, then
// "/onboarding/welcome") or the route the leader was going to.
class FlowChoicePage : public QWidget {
    Q_OBJECT
public:
    explicit FlowChoicePage(std::optional<QString> intended, OnboardingDiscoveryServices services = {},
        QWidget* parent = nullptr);
    void tryNewFlow();
    void useExistingFlow();

private:
    OnboardingDiscoveryServices _services;
    QString _intended;
};

// "/landing/stub": what the leader picked, and "Reset and start over".
class StubLandingPage : public QWidget {
    Q_OBJECT
public:
    explicit StubLandingPage(OnboardingDiscoveryServices services = {}, QWidget* parent = nullptr);
    void resetAndStartOver();

private:
    void render();

    OnboardingDiscoveryServices _services;
    QVBoxLayout* _column = nullptr;
};
