#include "features/onboarding/connector_connect_flow.h"

#include "data/connections/oauth_connect_target.h"
#include "ui/connections/in_place_connect.h"

namespace ConnectorConnectFlow {

QCoro::Task<ConnectOutcome> run(const QWidget* context, std::optional<QString> product, QString provider,
    std::function<QCoro::Task<>()> refresh, QString displayName)
{
    Q_UNUSED(displayName);
    std::optional<OAuthConnectTarget> target = resolveOAuthConnectTarget(provider);
    if (!target)
        target = OAuthConnectTarget { provider.trimmed().toLower(), std::nullopt };
    if (product)
        target->product = product;
    const OAuthConnectTarget chosen = *target;
    const std::function<void()> noPendingHandler;
    const InPlaceConnectResult result = co_await runInPlaceConnect(context, chosen, noPendingHandler);
    switch (result) {
    case InPlaceConnectResult::success:
        if (refresh)
            co_await refresh();
        co_return ConnectOutcome::connected;
    case InPlaceConnectResult::cancelled:
        co_return ConnectOutcome::cancelled;
    case InPlaceConnectResult::failed:
        break;
    }
    co_return ConnectOutcome::failed;
}

} // namespace ConnectorConnectFlow
