#include "features/onboarding_goals/connect_beat_services.h"

#include "features/onboarding_goals/goals_beat_services.h"
#include "features/onboarding_goals/subjects_setup_request_dialog.h"

#include "data/onboarding/vertical_onboarding_provider.h"
#include "logging/console_log_service.h"
#include "navigation/router.h"
#include "net/dio_client.h"
#include "ui/connections/setup_page_registry.h"
#include "ui/onboarding/onboarding_timers.h"
#include "ui/onboarding/profession_type.h"

#include <QPointer>

#include <QTimer>
#include <QWidget>
#include <any>

OnboardingWalkerApi ConnectBeatServices::walkerApi() const
{
    return walkerTransport ? OnboardingWalkerApi(walkerTransport())
                           : OnboardingWalkerApi(&DioClient::instance());
}

OnboardingCardsApi ConnectBeatServices::cardsApi() const
{
    return cardsTransport ? OnboardingCardsApi(cardsTransport()) : OnboardingCardsApi(&DioClient::instance());
}

NavigationContext ConnectBeatServices::navigationFor(QWidget* page) const
{
    return navigation ? navigation(page) : NavigationContext::forWidget(page);
}

void ConnectBeatServices::runAfterFrame(std::function<void()> fn) const
{
    if (afterFrame)
        afterFrame(std::move(fn));
    else
        QTimer::singleShot(0, std::move(fn));
}

namespace {
QCoro::Task<OAuthAssetPickerOutcome> connectBeatAppPicker(QPointer<QWidget> page, OAuthConnectResult result)
{
    if (!page)
        co_return OAuthAssetPickerOutcome::notShown;
    const OAuthAssetPickerResult picked = co_await maybePresentOAuthAssetPickerForResult(page.data(), result);
    co_return picked.outcome;
}
QCoro::Task<std::optional<bool>> connectBeatAppSetupPage(QPointer<QWidget> page, QString key)
{
    const SetupPageEntry* entry = SetupPageRegistry::instance().lookup(key);
    Router* router = page ? Router::of(page) : nullptr;
    if (!entry || !router)
        co_return std::nullopt;
    const std::any result = co_await router->pushPage(entry->make());
    const bool* connected = std::any_cast<bool>(&result);
    co_return connected&&* connected;
}
} // namespace

QCoro::Task<std::optional<bool>> ConnectBeatServices::openSetupPageFor(QString key) const
{
    return openSetupPage ? openSetupPage(std::move(key)) : connectBeatAppSetupPage(nullptr, std::move(key));
}

QCoro::Task<std::optional<QString>> ConnectBeatServices::askSetUpToolFor(QString subjectLabel) const
{
    if (askSetUpTool)
        return askSetUpTool(std::move(subjectLabel));
    return showSetUpRequestDialog(nullptr, std::move(subjectLabel));
}

void ConnectBeatServices::logError(const QString& line) const
{
    if (consoleError)
        consoleError(line);
    else
        ConsoleLogService::instance().error(line);
}

QCoro::Task<OAuthConnectResult> ConnectBeatServices::connectFor(
    QString provider, std::optional<QString> product) const
{
    return connectAccount ? connectAccount(std::move(provider), std::move(product))
                          : OAuthConnectionService::connect(std::move(provider), std::move(product));
}

QCoro::Task<OAuthAssetPickerOutcome> ConnectBeatServices::pickAssets(OAuthConnectResult result) const
{
    return assetPicker ? assetPicker(std::move(result)) : connectBeatAppPicker(nullptr, std::move(result));
}

QCoro::Task<InPlaceConnectResult> ConnectBeatServices::connectInPlace(OAuthConnectTarget target) const
{
    return inPlaceConnect ? inPlaceConnect(std::move(target)) : runInPlaceConnect(nullptr, std::move(target));
}

ConnectBeatServices ConnectBeatServices::overPage(QWidget* page) const
{
    ConnectBeatServices services = *this;
    const QPointer<QWidget> guard(page);
    if (!services.assetPicker) {
        services.assetPicker
            = [guard](OAuthConnectResult result) { return connectBeatAppPicker(guard, std::move(result)); };
    }
    if (!services.inPlaceConnect) {
        services.inPlaceConnect = [guard](OAuthConnectTarget target) {
            return runInPlaceConnect(guard.data(), std::move(target));
        };
    }
    if (!services.openSetupPage) {
        services.openSetupPage
            = [guard](QString key) { return connectBeatAppSetupPage(guard, std::move(key)); };
    }
    if (!services.askSetUpTool) {
        services.askSetUpTool = [guard](QString subjectLabel) {
            return showSetUpRequestDialog(guard.data(), std::move(subjectLabel));
        };
    }
    return services;
}

QString ConnectBeatServices::professionType() const
{
    std::optional<QString> role;
    if (pickedRoleId) {
        role = pickedRoleId();
    } else {
        const VerticalOnboardingProvider saved;
        role = saved.state().selections.value(QStringLiteral("role"));
    }
    return onboarding::resolveProfessionType(role, std::nullopt);
}

OnboardingTimers& ConnectBeatServices::clock() const
{
    return timers ? *timers : OnboardingTimers::system();
}

QString ConnectBeatServices::currentUserName() const
{
    return onboardingUserName(userName);
}
