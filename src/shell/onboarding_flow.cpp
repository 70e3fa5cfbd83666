#include "shell/onboarding_flow.h"

#include "account_state/change_feed.h"
#include "auth/auth_service.h"
#include "data/connections/oauth_connection_service.h"
#include "data/onboarding/onboarding_completion.h"
#include "data/onboarding/onboarding_transport.h"
#include "data/onboarding/walker_client.h"
#include "data/onboarding/walker_state.h"
#include "net/dio_client.h"

namespace {
std::shared_ptr<OnboardingFlow>& installed()
{
    static std::shared_ptr<OnboardingFlow> flow;
    return flow;
}
} // namespace

OnboardingWalkerUnavailable::OnboardingWalkerUnavailable()
    : std::runtime_error("the onboarding walker is not available")
{ }

OnboardingFlow& OnboardingFlow::instance()
{
    if (!installed())
        installed() = std::make_shared<DefaultOnboardingFlow>();
    return *installed();
}

void OnboardingFlow::setInstance(std::shared_ptr<OnboardingFlow> flow)
{
    installed() = std::move(flow);
}

QCoro::Task<std::optional<QString>> DefaultOnboardingFlow::previousBeatBefore(QString beatId)
{
    Q_UNUSED(beatId);
    throw OnboardingWalkerUnavailable();
    co_return std::nullopt;
}

std::optional<QString> DefaultOnboardingFlow::routeForBeat(const QString& beatId) const
{
    Q_UNUSED(beatId);
    return std::nullopt;
}

QCoro::Task<> DefaultOnboardingFlow::completeOnboarding(QString reason)
{
    DioOnboardingTransport transport(&DioClient::instance());
    onboarding::SessionRefresh refresh
        = []() -> QCoro::Task<> { co_await AuthService::instance().fetchSessionContext(); };
    co_await onboarding::completeOnboarding(transport, std::move(reason), std::move(refresh));
    // The completion sets the areas the dashboard shows.
    ChangeFeed::current().publish(ChangeKind::dashboardConfig, QString(), ChangeWhat::updated);
}

QCoro::Task<> DefaultOnboardingFlow::signOut(QString reason)
{
    co_await AuthService::instance().signOut(std::move(reason));
}

WalkerOnboardingFlow::WalkerOnboardingFlow()
    : WalkerOnboardingFlow(Seams {})
{ }

WalkerOnboardingFlow::WalkerOnboardingFlow(Seams seams)
    : _seams(std::move(seams))
{
    if (!_seams.walkerTransport)
        _seams.walkerTransport
            = [] { return onboarding::transportFor(onboarding::ClientKind::walker, &DioClient::instance()); };
    if (!_seams.sharedTransport)
        _seams.sharedTransport = []() -> std::shared_ptr<OnboardingTransport> {
            return std::make_shared<DioOnboardingTransport>(&DioClient::instance());
        };
    if (!_seams.refreshSession)
        _seams.refreshSession
            = []() -> QCoro::Task<> { co_await AuthService::instance().fetchSessionContext(); };
    if (!_seams.signOut)
        _seams.signOut
            = [](QString reason) -> QCoro::Task<> { co_await AuthService::instance().signOut(reason); };
}

QCoro::Task<std::optional<QString>> WalkerOnboardingFlow::previousBeatBefore(QString beatId)
{
    const OnboardingWalkerApi walker(_seams.walkerTransport());
    auto reading = walker.getState();
    const WalkerState state = co_await std::move(reading);
    co_return state.previousBeatBefore(beatId);
}

std::optional<QString> WalkerOnboardingFlow::routeForBeat(const QString& beatId) const
{
    return ::routeForBeat(beatId);
}

QCoro::Task<> WalkerOnboardingFlow::completeOnboarding(QString reason)
{
    if (onboarding::clientOverride()) {
        // A rehearsal completes its own onboarding, never the account's: the
        // completion goes through the rehearsal's client, then the
        // rehearsal ends (there is no session of the account to refresh).
        const OnboardingWalkerApi walker(_seams.walkerTransport());
        auto completing = walker.complete();
        co_await std::move(completing);
        endRehearsal();
        co_return;
    }
    const std::shared_ptr<OnboardingTransport> transport = _seams.sharedTransport();
    auto completing = onboarding::completeOnboarding(*transport, std::move(reason), _seams.refreshSession);
    co_await std::move(completing);
    // The completion sets the areas the dashboard shows.
    ChangeFeed::current().publish(ChangeKind::dashboardConfig, QString(), ChangeWhat::updated);
}

void WalkerOnboardingFlow::endRehearsal()
{
    onboarding::clearClientOverride();
    OAuthConnectionService::setListClientOverride(nullptr);
}

bool WalkerOnboardingFlow::rehearsing() const
{
    return onboarding::clientOverride() != nullptr;
}

QCoro::Task<> WalkerOnboardingFlow::signOut(QString reason)
{
    auto signingOut = _seams.signOut(std::move(reason));
    co_await std::move(signingOut);
}
