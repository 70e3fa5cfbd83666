#include "features/onboarding_goals/goals_beat_pages.h"

#include "config/env_config.h"
#include "features/onboarding_goals/brand_kit_beat_page.h"
#include "features/onboarding_goals/goals_beat_page.h"
#include "features/onboarding_goals/strategize_page.h"
#include "navigation/route_registry.h"
#include "navigation/route_state.h"

void registerGoalsBeatPages()
{
    RouteRegistry::setPage(QStringLiteral("/onboarding/goals"),
        [](const RouteState& state) -> QWidget* { return new OnboardingGoalsPage({}, state.path); });
    RouteRegistry::setPage(QStringLiteral("/onboarding/strategize"),
        [](const RouteState& state) -> QWidget* { return new OnboardingStrategizePage({}, state.path); });
    RouteRegistry::setPage(QStringLiteral("/onboarding/brand-kit"),
        [](const RouteState& state) -> QWidget* { return new OnboardingBrandKitPage({}, state.path); });
    // The developer route: the page stays on its done card there.
    if (!EnvConfig::isProduction()) {
        RouteRegistry::setPage(QStringLiteral("/_dev/brand-kit"),
            [](const RouteState& state) -> QWidget* { return new OnboardingBrandKitPage({}, state.path); });
    }
}
