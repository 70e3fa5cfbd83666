#include "features/onboarding_discovery/discovery_services.h"

#include "auth/auth_service.h"
#include "base/after_frame.h"
#include "features/onboarding_discovery/vertical_flow.h"
#include "net/dio_client.h"

#include <QPointer>
#include <QWidget>

OnboardingWalkerApi OnboardingDiscoveryServices::makeWalkerApi() const
{
    return walkerApi ? walkerApi() : OnboardingWalkerApi(&DioClient::instance());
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
