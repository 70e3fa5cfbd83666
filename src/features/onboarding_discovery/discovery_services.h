#pragma once

#include "auth/navigation_context.h"
#include "data/onboarding/onboarding_repository.h"
#include "data/onboarding/walker_client.h"
#include "ui/kit/overlays/feature_presenter.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QWidget;
class VerticalOnboardingProvider;

// The discovery pages' seam. Unset members use the application's services;
// tests replace single members.
struct OnboardingDiscoveryServices {
    // A walker client, made when a page starts; unset: on the shared client
    // (or the rehearsal override while one is set).
    std::function<OnboardingWalkerApi()> walkerApi;
    // The step-based onboarding's client (the steps, the summary, the
    // interview), made when a page starts; unset: on the shared client.
    std::function<OnboardingRepository()> repository;
    std::function<NavigationContext(QWidget* page)> navigation;
    // Runs `fn` once the current frame is drawn; unset: afterFrame on the page.
    std::function<void(std::function<void()> fn)> afterFrame;
    // The signed-in user's name (the progress strip's greeting).
    std::function<QString()> userName;
    FeaturePresenter presenter;
    // The vertical onboarding state's holder; unset: the application's one.
    std::function<VerticalOnboardingProvider*()> verticalProvider;
    // The raw GET "/user/profile" answer; unset: UserService's cached read.
    std::function<QCoro::Task<Json>()> fetchProfile;
    // PUT "/user/profile" with `body`; unset: on the shared client.
    std::function<QCoro::Task<>(Json body)> updateProfile;
    // The route home once onboarding is done, after reading the session
    // from the server; unset: the role-based home of the signed-in account.
    std::function<QCoro::Task<QString>(NavigationContext navigation)> homeRoute;
    // Whether a rehearsal's simulated transport is installed; unset: whether
    // the onboarding client override is set.
    std::function<bool()> rehearsing;
    // Adds one place to the leader's operated scope; unset: the
    // application's scope context.
    std::function<QCoro::Task<>(
        std::optional<QString> canonicalId, std::optional<QString> category, std::optional<QString> name)>
        addOperates;

    OnboardingWalkerApi makeWalkerApi() const;
    OnboardingRepository makeRepository() const;
    NavigationContext navigationFor(QWidget* page) const;
    void runAfterFrame(QWidget* page, std::function<void()> fn) const;
    QString currentUserName() const;
    VerticalOnboardingProvider& vertical() const;
    QCoro::Task<Json> readProfile() const;
    QCoro::Task<> writeProfile(Json body) const;
    QCoro::Task<QString> readHomeRoute(NavigationContext navigation) const;
    bool isRehearsing() const;
    QCoro::Task<> addOperatedPlace(std::optional<QString> canonicalId, std::optional<QString> category,
        std::optional<QString> name) const;
};
