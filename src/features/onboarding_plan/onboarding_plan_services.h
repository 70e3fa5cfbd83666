#pragma once

#include "auth/navigation_context.h"
#include "data/connections/oauth_connection_service.h"
#include "data/onboarding/plan_clients.h"
#include "data/onboarding/walker_client.h"
#include "ui/kit/overlays/feature_presenter.h"

#include <QCoro/QCoroTask>

#include <QHash>

#include <chrono>
#include <functional>
#include <memory>

class OnboardingTimers;
class OnboardingTransport;
class QWidget;

// The plan-review pages' seam. Unset members use the application's
// services; tests replace single members. The connects and the set-up page
// open over a page: the page fills them over itself (overPage); unset
// there, they use the application's with no page.
struct OnboardingPlanServices {
    // The transport of the beat clients, taken when a page starts; unset:
    // each client on the shared client (the rehearsal override while one is
    // set, by the one table of the service layer).
    std::function<std::shared_ptr<OnboardingTransport>()> planTransport;
    // The transport of the row rewrite; unset: always the shared client.
    std::function<std::shared_ptr<OnboardingTransport>()> rewriteTransport;
    std::function<NavigationContext(QWidget* page)> navigation;
    // The path of the current route; unset: the page's router's.
    std::function<QString(QWidget* page)> currentPath;
    // Where the pages' timers run; unset: the event loop's.
    OnboardingTimers* timers = nullptr;
    // The time on the clock the activation's limit is measured by; unset:
    // the steady clock.
    std::function<std::chrono::milliseconds()> now;
    // An error line for the in-app console; unset: the application's console.
    std::function<void(const QString& line)> consoleError;
    // The signed-in user's name (the progress strip's greeting).
    std::function<QString()> userName;
    // The leader's goals by id, their names as values; unset: the goal list
    // on the shared client (at most 50, or all for the connection plan).
    std::function<QCoro::Task<QHash<QString, QString>>()> goalNames;
    // Stores the leader's time zone (a PUT of {"timezone": id} to
    // "/user/profile"); unset: on the shared client. Throws on failure.
    std::function<QCoro::Task<>(QString zone)> saveTimezone;
    // Connects an account in the web-authentication window and offers the
    // page picker its callback asks for; unset: the application's connect.
    std::function<QCoro::Task<OAuthConnectResult>(QString provider)> connectAccount;
    // Connects an account for a product (the connection plan's "connect
    // via"); unset: `connectAccount` when no product is given, else the
    // application's connect.
    std::function<QCoro::Task<OAuthConnectResult>(QString provider, std::optional<QString> product)>
        connectAccountVia;
    // Opens the setup page of `key` over the page and returns once it closed;
    // unset: the page the setup page look-up has for the key, pushed on the
    // page's router (an unknown key does nothing and logs once).
    std::function<QCoro::Task<>(QString key)> openSetupPage;
    FeaturePresenter presenter;

    OnboardingDecisionsPlanApi decisionsApi() const;
    OnboardingRulesPlanApi rulesApi() const;
    OnboardingReviewPlanApi reviewApi() const;
    OnboardingWatchPlanApi watchApi() const;
    OnboardingTrackingPlanApi trackingApi() const;
    OnboardingPlanSheetApi planSheetsApi() const;
    OnboardingConnectionPlanApi connectionPlanApi() const;
    QCoro::Task<OAuthConnectResult> connectAccountFor(QString provider) const;
    QCoro::Task<OAuthConnectResult> connectAccountFor(QString provider, std::optional<QString> product) const;
    QCoro::Task<> openSetupPageFor(QString key) const;
    // A copy whose unset connects and set-up page act over `page`.
    OnboardingPlanServices overPage(QWidget* page) const;
    QCoro::Task<QHash<QString, QString>> fetchGoalNames() const;
    // Every goal, without the limit of 50 (the connection plan).
    QCoro::Task<QHash<QString, QString>> fetchAllGoalNames() const;
    QCoro::Task<> storeTimezone(QString zone) const;
    std::chrono::milliseconds clockNow() const;
    void logError(const QString& line) const;
    OnboardingRowPatchApi rowPatchApi() const;
    OnboardingWalkerApi walkerApi() const;
    NavigationContext navigationFor(QWidget* page) const;
    QString pathOf(QWidget* page) const;
    OnboardingTimers& clock() const;
    QString currentUserName() const;
};
