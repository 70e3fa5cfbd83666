#include "features/onboarding/onboarding_services.h"

#include "auth/auth_service.h"
#include "auth/post_auth_navigation.h"
#include "auth/role_based_navigation.h"
#include "base/debug_print.h"
#include "data/account/ai_consent_status.h"
#include "data/connections/preference_repositories.h"
#include "data/planning/vertical_onboarding_state.h"
#include "net/dio_client.h"
#include "shell/app_drawer.h"
#include "shell/onboarding_flow.h"
#include "system/ai_consent_display_marker.h"

#include <QDesktopServices>

OnboardingWalkerApi OnboardingServices::makeWalkerApi() const
{
    return walkerApi ? walkerApi() : OnboardingWalkerApi(&DioClient::instance());
}

std::shared_ptr<OnboardingTransport> OnboardingServices::makeTeamInvitesTransport() const
{
    if (teamInvitesTransport)
        return teamInvitesTransport();
    return onboarding::transportFor(onboarding::ClientKind::walker, &DioClient::instance());
}

NavigationContext OnboardingServices::navigationFor(QWidget* page) const
{
    return navigation ? navigation(page) : NavigationContext::forWidget(page);
}

void OnboardingServices::writeDebug(const QString& line) const
{
    if (debugLine)
        debugLine(line);
    else
        debugPrint(line);
}

std::optional<PersonaRole> OnboardingServices::persona() const
{
    if (pickedPersona)
        return pickedPersona();
    const VerticalOnboardingState state = VerticalOnboardingService().loadState();
    const std::optional<QString> role = state.selections.value(QStringLiteral("role"));
    if (!role)
        return std::nullopt;
    return findRoleById(*role);
}

QString OnboardingServices::currentUserName() const
{
    if (userName)
        return userName();
    const std::optional<User>& user = AuthService::instance().currentUser();
    return user && user->name ? *user->name : QString();
}

QCoro::Task<AiConsentStatus> OnboardingServices::grant() const
{
    if (grantConsent)
        return grantConsent();
    return [](AiConsentRepository repository) -> QCoro::Task<AiConsentStatus> {
        co_return co_await repository.grant();
    }(AiConsentRepository(&DioClient::instance()));
}

void OnboardingServices::apply(const AiConsentStatus& status) const
{
    if (applyConsent)
        applyConsent(status);
    else
        AuthService::instance().applyAiConsent(status);
}

void OnboardingServices::markShown() const
{
    if (markConsentShown)
        markConsentShown();
    else
        AiConsentDisplayMarker::markShown();
}

QCoro::Task<std::optional<SessionContext>> OnboardingServices::session() const
{
    if (fetchSession)
        return fetchSession();
    return AuthService::instance().fetchSessionContext();
}

void OnboardingServices::handOverAfterAuth(
    const NavigationContext& context, const SessionContext& session) const
{
    if (postAuth)
        postAuth(context, session);
    else
        PostAuthNavigation::handlePostAuth(context, session);
}

QCoro::Task<> OnboardingServices::runSignOut(QString reason) const
{
    if (signOut)
        return signOut(std::move(reason));
    return AuthService::instance().signOut(std::move(reason));
}

bool OnboardingServices::open(const QUrl& address) const
{
    return openExternal ? openExternal(address) : QDesktopServices::openUrl(address);
}

QUrl OnboardingServices::privacyPolicy() const
{
    return privacyPolicyUrl ? privacyPolicyUrl() : AppDrawer::privacyPolicyUrl();
}

void OnboardingServices::leaveRehearsal() const
{
    if (endRehearsal)
        endRehearsal();
    else
        OnboardingFlow::instance().endRehearsal();
}

void OnboardingServices::clearSessionContext() const
{
    if (clearSession)
        clearSession();
    else
        AuthService::instance().clearSessionContext();
}

QString OnboardingServices::homeFor(const NavigationContext& context) const
{
    return homeRoute ? homeRoute(context) : RoleBasedNavigation::homeForBreakpoint(context);
}
