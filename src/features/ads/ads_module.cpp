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
        // The campaign handed over by the row, when the navigation carries one.
        RouteRegistry::setPage(
            QStringLiteral("/ads/:platform/:campaignId"), [](const RouteState& state) -> QWidget* {
                std::optional<AdCampaignMetrics> campaign;
                if (const auto* handed = state.extra.get<AdCampaignMetrics>())
                    campaign = *handed;
                return new AdDetailPage(state.pathParameter(QStringLiteral("platform")),
                    state.pathParameter(QStringLiteral("campaignId")), campaign);
            });
    };
    module.registerAccountScope = [] { provideAdsStore(); };
    return module;
}
