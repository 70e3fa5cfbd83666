#pragma once

#include "auth/navigation_context.h"
#include "data/onboarding/walker_client.h"
#include "ui/kit/overlays/feature_presenter.h"

#include <functional>

class QWidget;
class VerticalOnboardingProvider;

// The discovery pages' seam. Unset members use the application's services;
// tests replace single members.
struct OnboardingDiscoveryServices {
    // A walker client, made when a page starts; unset: on the shared client
    // (or the rehearsal override while one is set).
    std::function<OnboardingWalkerApi()> walkerApi;
    std::function<NavigationContext(QWidget* page)> navigation;
    // Runs `fn` once the current frame is drawn; unset: afterFrame on the page.
    std::function<void(std::function<void()> fn)> afterFrame;
    // The signed-in user's name (the progress strip's greeting).
    std::function<QString()> userName;
    FeaturePresenter presenter;
    // The vertical onboarding state's holder; unset: the application's one.
    std::function<VerticalOnboardingProvider*()> verticalProvider;

    OnboardingWalkerApi makeWalkerApi() const;
    NavigationContext navigationFor(QWidget* page) const;
    void runAfterFrame(QWidget* page, std::function<void()> fn) const;
    QString currentUserName() const;
    VerticalOnboardingProvider& vertical() const;
};
