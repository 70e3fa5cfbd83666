#include "shell/onboarding_flow.h"

#include "auth/auth_service.h"
#include "base/debug_print.h"
#include "base/json.h"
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
    Json body = Json::object();
    body["reason"] = reason.toStdString();
    const RequestBody request(body);
    co_await DioClient::instance().put(QStringLiteral("/onboarding/complete"), request);
    QString refreshError;
    try {
        co_await AuthService::instance().fetchSessionContext();
    } catch (const std::exception& e) {
        refreshError = QString::fromUtf8(e.what());
    }
    if (!refreshError.isNull())
        debugPrint(QStringLiteral("[OnboardingRepository] session refresh failed: ") + refreshError);
}

QCoro::Task<> DefaultOnboardingFlow::signOut(QString reason)
{
    co_await AuthService::instance().signOut(std::move(reason));
}
