#include "features/ads/ads_module.h"

#include "features/ads/ad_detail_page.h"
#include "features/ads/ads_page.h"
#include "features/ads/ads_services.h"
#include "navigation/route_registry.h"
#include "navigation/route_state.h"

FeatureModule adsModule()
{
    FeatureModule module;
    module.name = QStringLiteral("ads");
    module.registerRoutes = [] {
        RouteRegistry::setPage(
            QStringLiteral("/ads"), [](const RouteState&) -> QWidget* { return new AdsPage; });
    };
    module.registerAccountScope = [] { provideAdsModel(); };
    return module;
}
