#include "shell/onboarding_flow.h"

#include "auth/auth_service.h"
#include "data/onboarding/onboarding_completion.h"
#include "data/onboarding/onboarding_transport.h"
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
}

QCoro::Task<> DefaultOnboardingFlow::signOut(QString reason)
{
    co_await AuthService::instance().signOut(std::move(reason));
}
