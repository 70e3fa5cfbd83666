#include "features/onboarding_plan/onboarding_plan_services.h"

#include "auth/auth_service.h"
#include "data/onboarding/onboarding_transport.h"
#include "data/planning/goal_service.h"
#include "logging/console_log_service.h"
#include "navigation/router.h"
#include "net/dio_client.h"
#include "ui/connections/oauth_asset_picker.h"
#include "ui/connections/setup_page_registry.h"
#include "ui/onboarding/onboarding_timers.h"

#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QWidget>

OnboardingDecisionsPlanApi OnboardingPlanServices::decisionsApi() const
{
    return planTransport ? OnboardingDecisionsPlanApi(planTransport())
                         : OnboardingDecisionsPlanApi(&DioClient::instance());
}

OnboardingRulesPlanApi OnboardingPlanServices::rulesApi() const
{
    return planTransport ? OnboardingRulesPlanApi(planTransport())
                         : OnboardingRulesPlanApi(&DioClient::instance());
}

OnboardingReviewPlanApi OnboardingPlanServices::reviewApi() const
{
    return planTransport ? OnboardingReviewPlanApi(planTransport())
                         : OnboardingReviewPlanApi(&DioClient::instance());
}

OnboardingWatchPlanApi OnboardingPlanServices::watchApi() const
{
    return planTransport ? OnboardingWatchPlanApi(planTransport())
                         : OnboardingWatchPlanApi(&DioClient::instance());
}

OnboardingTrackingPlanApi OnboardingPlanServices::trackingApi() const
{
    return planTransport ? OnboardingTrackingPlanApi(planTransport())
                         : OnboardingTrackingPlanApi(&DioClient::instance());
}

OnboardingPlanSheetApi OnboardingPlanServices::planSheetsApi() const
{
    return planTransport ? OnboardingPlanSheetApi(planTransport())
                         : OnboardingPlanSheetApi(&DioClient::instance());
}

OnboardingConnectionPlanApi OnboardingPlanServices::connectionPlanApi() const
{
    return planTransport ? OnboardingConnectionPlanApi(planTransport())
                         : OnboardingConnectionPlanApi(&DioClient::instance());
}

namespace {

QCoro::Task<OAuthConnectResult> appConnect(QPointer<QWidget> page, QString provider)
{
    OAuthConnectResult result = co_await OAuthConnectionService::connect(provider);
    if (!page)
        co_return result;
    co_await maybePresentOAuthAssetPickerForResult(page.data(), result);
    co_return result;
}

QCoro::Task<OAuthConnectResult> appConnectVia(
    QPointer<QWidget> page, QString provider, std::optional<QString> product)
{
    OAuthConnectResult result = co_await OAuthConnectionService::connect(provider, product);
    if (!page)
        co_return result;
    co_await maybePresentOAuthAssetPickerForResult(page.data(), result);
    co_return result;
}

QCoro::Task<> appOpenSetupPage(QPointer<QWidget> page, QString key, OnboardingPlanServices services)
{
    const SetupPageEntry* entry = SetupPageRegistry::instance().lookup(key);
    if (!entry) {
        static QSet<QString> reported;
        if (!reported.contains(key)) {
            reported.insert(key);
            services.logError(QStringLiteral("[ConnectionPlan] no setup page for ") + key);
        }
        co_return;
    }
    Router* router = page ? Router::of(page) : nullptr;
    if (router)
        co_await router->pushPage(entry->make());
}

QCoro::Task<QHash<QString, QString>> sharedGoalNames(std::optional<int> take)
{
    const std::shared_ptr<DioClient> client
        = onboarding::clientFor(onboarding::ClientKind::goalList, &DioClient::instance());
    const GoalService goals(client.get());
    const QList<Goal> list = co_await goals.listGoals(take);
    QHash<QString, QString> names;
    for (const Goal& goal : list)
        names.insert(goal.id, goal.name);
    co_return names;
}

QCoro::Task<> sharedStoreTimezone(QString zone)
{
    Json body { { "timezone", zone.toStdString() } };
    const std::shared_ptr<DioClient> client
        = onboarding::clientFor(onboarding::ClientKind::watchTimezone, &DioClient::instance());
    co_await client->put(QStringLiteral("/user/profile"), RequestBody(std::move(body)));
}

} // namespace

QCoro::Task<OAuthConnectResult> OnboardingPlanServices::connectAccountFor(QString provider) const
{
    return connectAccount ? connectAccount(std::move(provider)) : appConnect(nullptr, std::move(provider));
}

QCoro::Task<OAuthConnectResult> OnboardingPlanServices::connectAccountFor(
    QString provider, std::optional<QString> product) const
{
    if (connectAccountVia)
        return connectAccountVia(std::move(provider), std::move(product));
    if (connectAccount && !product)
        return connectAccount(std::move(provider));
    return appConnectVia(nullptr, std::move(provider), std::move(product));
}

QCoro::Task<> OnboardingPlanServices::openSetupPageFor(QString key) const
{
    return openSetupPage ? openSetupPage(std::move(key)) : appOpenSetupPage(nullptr, std::move(key), *this);
}

OnboardingPlanServices OnboardingPlanServices::overPage(QWidget* page) const
{
    OnboardingPlanServices services = *this;
    const QPointer<QWidget> guard(page);
    if (!services.connectAccountVia) {
        // A plain connect given without a product keeps taking those.
        services.connectAccountVia
            = [guard, plain = connectAccount](QString provider, std::optional<QString> product) {
                  if (plain && !product)
                      return plain(std::move(provider));
                  return appConnectVia(guard, std::move(provider), std::move(product));
              };
    }
    if (!services.connectAccount)
        services.connectAccount
            = [guard](QString provider) { return appConnect(guard, std::move(provider)); };
    if (!services.openSetupPage) {
        services.openSetupPage = [guard, logged = *this](
                                     QString key) { return appOpenSetupPage(guard, std::move(key), logged); };
    }
    return services;
}

QCoro::Task<QHash<QString, QString>> OnboardingPlanServices::fetchGoalNames() const
{
    return goalNames ? goalNames() : sharedGoalNames(50);
}

QCoro::Task<QHash<QString, QString>> OnboardingPlanServices::fetchAllGoalNames() const
{
    return goalNames ? goalNames() : sharedGoalNames(std::nullopt);
}

QCoro::Task<> OnboardingPlanServices::storeTimezone(QString zone) const
{
    return saveTimezone ? saveTimezone(std::move(zone)) : sharedStoreTimezone(std::move(zone));
}

std::chrono::milliseconds OnboardingPlanServices::clockNow() const
{
    if (now)
        return now();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

void OnboardingPlanServices::logError(const QString& line) const
{
    if (consoleError)
        consoleError(line);
    else
        ConsoleLogService::instance().error(line);
}

OnboardingRowPatchApi OnboardingPlanServices::rowPatchApi() const
{
    return rewriteTransport ? OnboardingRowPatchApi(rewriteTransport())
                            : OnboardingRowPatchApi(&DioClient::instance());
}

OnboardingWalkerApi OnboardingPlanServices::walkerApi() const
{
    return planTransport ? OnboardingWalkerApi(planTransport()) : OnboardingWalkerApi(&DioClient::instance());
}

NavigationContext OnboardingPlanServices::navigationFor(QWidget* page) const
{
    return navigation ? navigation(page) : NavigationContext::forWidget(page);
}

QString OnboardingPlanServices::pathOf(QWidget* page) const
{
    if (currentPath)
        return currentPath(page);
    const Router* router = Router::of(page);
    return router ? QUrl(router->currentLocation()).path() : QString();
}

OnboardingTimers& OnboardingPlanServices::clock() const
{
    return timers ? *timers : OnboardingTimers::system();
}

QString OnboardingPlanServices::currentUserName() const
{
    if (userName)
        return userName();
    const std::optional<User>& user = AuthService::instance().currentUser();
    return user && user->name ? *user->name : QString();
}
