#pragma once

#include "auth/navigation_context.h"
#include "data/account/session_context.h"
#include "data/onboarding/walker_client.h"
#include "features/onboarding/persona_lookup.h"
#include "ui/kit/overlays/feature_presenter.h"

#include <QCoro/QCoroTask>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

struct AiConsentStatus;
class QWidget;

// The onboarding feature's seam. Unset members use the application's
// services; tests replace single members.
struct OnboardingServices {
    // A walker client, made when a page starts; unset: on the shared client
    // (or the rehearsal override while one is set).
    std::function<OnboardingWalkerApi()> walkerApi;
    // The transport of the team invitations (chosen as the walker's).
    std::function<std::shared_ptr<OnboardingTransport>()> teamInvitesTransport;
    std::function<NavigationContext(QWidget* page)> navigation;
    // Runs `fn` once the current frame is drawn; unset: afterFrame on the page.
    std::function<void(std::function<void()> fn)> afterFrame;
    // Writes one line to the debug output; unset: debugPrint.
    std::function<void(const QString& line)> debugLine;
    // The persona picked earlier in this run; unset: the vertical onboarding
    // state's "role" looked up with findRoleById.
    std::function<std::optional<PersonaRole>()> pickedPersona;
    // The signed-in user's name (the progress strip's greeting).
    std::function<QString()> userName;

    // The consent gate.
    std::function<QCoro::Task<AiConsentStatus>()> grantConsent;
    std::function<void(const AiConsentStatus& status)> applyConsent;
    std::function<void()> markConsentShown;
    std::function<QCoro::Task<std::optional<SessionContext>>()> fetchSession;
    std::function<void(const NavigationContext& context, const SessionContext& session)> postAuth;
    std::function<QCoro::Task<>(QString reason)> signOut;
    std::function<bool(const QUrl& address)> openExternal;
    std::function<QUrl()> privacyPolicyUrl;

    // Leaving onboarding (completion page).
    std::function<void()> endRehearsal;
    std::function<void()> clearSession;
    std::function<QString(const NavigationContext& context)> homeRoute;

    FeaturePresenter presenter;

    OnboardingWalkerApi makeWalkerApi() const;
    std::shared_ptr<OnboardingTransport> makeTeamInvitesTransport() const;
    NavigationContext navigationFor(QWidget* page) const;
    void writeDebug(const QString& line) const;
    std::optional<PersonaRole> persona() const;
    QString currentUserName() const;
    QCoro::Task<AiConsentStatus> grant() const;
    void apply(const AiConsentStatus& status) const;
    void markShown() const;
    QCoro::Task<std::optional<SessionContext>> session() const;
    void handOverAfterAuth(const NavigationContext& context, const SessionContext& session) const;
    QCoro::Task<> runSignOut(QString reason) const;
    bool open(const QUrl& address) const;
    QUrl privacyPolicy() const;
    void leaveRehearsal() const;
    void clearSessionContext() const;
    QString homeFor(const NavigationContext& context) const;
};
