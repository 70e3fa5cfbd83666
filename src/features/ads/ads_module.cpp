#include "features/ads/ads_module.h"

#include "features/ads/ads_services.h"

FeatureModule adsModule()
{
    FeatureModule module;
    module.name = QStringLiteral("ads");
    module.registerRoutes = [] {};
    module.registerAccountScope = [] { provideAdsModel(); };
    return module;
}
