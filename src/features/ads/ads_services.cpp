#include "features/ads/ads_services.h"

#include "account_state/account_scope.h"
#include "auth/permission_utils.h"
#include "base/async.h"
#include "base/debug_print.h"
#include "data/insights/ads_view_model.h"
#include "navigation/router.h"
#include "net/dio_client.h"

#include <QDesktopServices>

AdsViewModel* AdsServices::ads() const
{
    if (adsModel)
        return adsModel();
    return &AccountScope::current().get<AdsViewModel>();
}

void AdsServices::open(const QString& location, const RouteExtra& extra) const
{
    if (push) {
        push(location, extra);
        return;
    }
    if (Router* router = appRouter())
        runDetached(router->push(location, extra));
}

bool AdsServices::openOutside(const QUrl& address) const
{
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || address.host().isEmpty()) {
        debugPrint(QStringLiteral("[AdsPage] refused to open a link that is no web address"));
        return false;
    }
    return openExternal ? openExternal(address) : QDesktopServices::openUrl(address);
}

bool AdsServices::may(const QString& key) const
{
    return hasPermission ? hasPermission(key) : PermissionUtils::hasPermission(key);
}

QCoro::Task<> AdsServices::openDialog(int kind, AdCampaignMetrics campaign) const
{
    if (campaignDialog)
        co_await campaignDialog(kind, std::move(campaign));
}

void provideAdsModel()
{
    AccountScope::provide<AdsViewModel>(
        [] { return std::make_unique<AdsViewModel>(&DioClient::instance()); });
}
