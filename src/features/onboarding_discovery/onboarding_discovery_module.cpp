#include "features/onboarding_discovery/onboarding_discovery_module.h"

#include "features/onboarding_discovery/achievement_page.h"
#include "features/onboarding_discovery/competitors_page.h"
#include "features/onboarding_discovery/footprint_page.h"
#include "navigation/route_registry.h"
#include "navigation/route_state.h"

FeatureModule onboardingDiscoveryModule()
{
    FeatureModule module;
    module.name = QStringLiteral("onboarding_discovery");
    module.registerRoutes = [] {
        RouteRegistry::setPage(QStringLiteral("/onboarding/competitors"),
            [](const RouteState&) -> QWidget* { return new OnboardingCompetitorsPage; });
        RouteRegistry::setPage(QStringLiteral("/onboarding/footprint"),
            [](const RouteState&) -> QWidget* { return new OnboardingFootprintPage; });
        RouteRegistry::setPage(QStringLiteral("/onboarding/achievement-proposal"),
            [](const RouteState&) -> QWidget* { return new OnboardingAchievementPage; });
    };
    return module;
}
