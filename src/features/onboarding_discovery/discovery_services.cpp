#include "features/onboarding_discovery/discovery_services.h"

#include "account_state/scope_context_view_model.h"

#include "auth/auth_service.h"
#include "auth/role_based_navigation.h"
#include "auth/user_service.h"
#include "base/after_frame.h"
#include "data/onboarding/onboarding_transport.h"
#include "features/onboarding_discovery/vertical_flow.h"
#include "net/dio_client.h"

#include <QPointer>
#include <QWidget>

OnboardingWalkerApi OnboardingDiscoveryServices::makeWalkerApi() const
{
    return walkerApi ? walkerApi() : OnboardingWalkerApi(&DioClient::instance());
}

OnboardingRepository OnboardingDiscoveryServices::makeRepository() const
{
    return repository ? repository() : OnboardingRepository(&DioClient::instance());
}

NavigationContext OnboardingDiscoveryServices::navigationFor(QWidget* page) const
{
    return navigation ? navigation(page) : NavigationContext::forWidget(page);
}

void OnboardingDiscoveryServices::runAfterFrame(QWidget* page, std::function<void()> fn) const
{
    if (afterFrame) {
        afterFrame(std::move(fn));
        return;
    }
    QPointer<QWidget> guard(page);
    ::afterFrame(page, [guard, fn = std::move(fn)] {
        if (guard)
            fn();
    });
}

QString OnboardingDiscoveryServices::currentUserName() const
{
    if (userName)
        return userName();
    const std::optional<User>& user = AuthService::instance().currentUser();
    return user && user->name ? *user->name : QString();
}

VerticalOnboardingProvider& OnboardingDiscoveryServices::vertical() const
{
    return verticalProvider ? *verticalProvider() : vertical_flow::provider();
}

QCoro::Task<Json> OnboardingDiscoveryServices::readProfile() const
{
    if (fetchProfile) {
        auto call = fetchProfile();
        co_return co_await std::move(call);
    }
    auto call = UserService::fetchUserProfile();
    co_return co_await std::move(call);
}

QCoro::Task<> OnboardingDiscoveryServices::writeProfile(Json body) const
{
    if (updateProfile) {
        auto call = updateProfile(std::move(body));
        co_await std::move(call);
        co_return;
    }
    auto call = DioClient::instance().put(QStringLiteral("/user/profile"), RequestBody(std::move(body)));
    co_await std::move(call);
}

QCoro::Task<QString> OnboardingDiscoveryServices::readHomeRoute(NavigationContext navigation) const
{
    if (homeRoute) {
        auto call = homeRoute(std::move(navigation));
        co_return co_await std::move(call);
    }
    auto call = RoleBasedNavigation::getHomeRoute(std::move(navigation), AuthService::instance());
    co_return co_await std::move(call);
}

bool OnboardingDiscoveryServices::isRehearsing() const
{
    return rehearsing ? rehearsing() : onboarding::clientOverride() != nullptr;
}

QCoro::Task<> OnboardingDiscoveryServices::addOperatedPlace(
    std::optional<QString> canonicalId, std::optional<QString> category, std::optional<QString> name) const
{
    if (addOperates) {
        auto call = addOperates(std::move(canonicalId), std::move(category), std::move(name));
        co_await std::move(call);
        co_return;
    }
    auto call = ScopeContextViewModel::instance().addOperates(
        std::move(canonicalId), std::move(category), std::move(name));
    co_await std::move(call);
}
