#include "features/ads/ads_services.h"

#include "account_state/account_scope.h"
#include "auth/permission_utils.h"
#include "base/async.h"
#include "base/debug_print.h"
#include "features/ads/ads_store.h"
#include "navigation/router.h"
#include "net/dio_client.h"

#include <QDesktopServices>

AdsStore* AdsServices::ads() const
{
    if (adsStore)
        return adsStore();
    return &AccountScope::current().get<AdsStore>();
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

void provideAdsStore()
{
    AccountScope::provide<AdsStore>([] { return std::make_unique<AdsStore>(&DioClient::instance()); });
}
