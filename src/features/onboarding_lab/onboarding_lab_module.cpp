#include "features/onboarding_lab/onboarding_lab_module.h"

#include "account_state/account_scope.h"
#include "data/onboarding_lab/lab_rehearsal.h"
#include "features/onboarding_lab/onboarding_lab_page.h"
#include "features/onboarding_lab/strategy_card_gallery_page.h"
#include "navigation/route_registry.h"
#include "navigation/route_state.h"

FeatureModule onboardingLabModule()
{
    FeatureModule module;
    module.name = QStringLiteral("onboarding_lab");
    module.registerRoutes = [] {
        RouteRegistry::setPage(QStringLiteral("/_dev/onboarding-lab"),
            [](const RouteState&) -> QWidget* { return new OnboardingLabPage; });
        RouteRegistry::setPage(QStringLiteral("/_dev/strategy-card"),
            [](const RouteState&) -> QWidget* { return new StrategyCardGalleryPage; });
    };
    module.registerAccountScope = [] {
        // A rehearsal never outlives its account or team.
        AccountScope::addReset(QStringLiteral("onboarding rehearsal"), AccountScope::Binding::team,
            onboarding_lab::endRehearsal);
    };
    return module;
}
