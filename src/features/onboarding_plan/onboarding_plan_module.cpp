#include "features/onboarding_plan/onboarding_plan_module.h"

#include "features/onboarding_plan/connection_plan_page.h"
#include "features/onboarding_plan/decisions_plan_page.h"
#include "features/onboarding_plan/plan_sheets_page.h"
#include "features/onboarding_plan/review_plan_page.h"
#include "features/onboarding_plan/rules_plan_page.h"
#include "features/onboarding_plan/tracking_plan_page.h"
#include "features/onboarding_plan/watch_plan_page.h"
#include "navigation/route_registry.h"
#include "navigation/route_state.h"

FeatureModule onboardingPlanModule()
{
    FeatureModule module;
    module.name = QStringLiteral("onboarding_plan");
    module.registerRoutes = [] {
        RouteRegistry::setPage(
            QStringLiteral("/onboarding/decisions-plan"), [](const RouteState& state) -> QWidget* {
                return new OnboardingDecisionsPlanPage({}, state.path);
            });
        for (const QString& path :
            { QStringLiteral("/onboarding/watch-plan"), QStringLiteral("/_dev/watch-plan") })
            RouteRegistry::setPage(path, [](const RouteState& state) -> QWidget* {
                return new OnboardingWatchPlanPage({}, state.path);
            });
        RouteRegistry::setPage(
            QStringLiteral("/onboarding/tracking-plan"), [](const RouteState& state) -> QWidget* {
                return new OnboardingTrackingPlanPage({}, state.path);
            });
        for (const QString& path :
            { QStringLiteral("/onboarding/rules-plan"), QStringLiteral("/_dev/rules-plan") })
            RouteRegistry::setPage(path, [](const RouteState& state) -> QWidget* {
                return new OnboardingRulesPlanPage({}, state.path);
            });
        for (const QString& path :
            { QStringLiteral("/onboarding/review-plan"), QStringLiteral("/_dev/review-plan") })
            RouteRegistry::setPage(path, [](const RouteState& state) -> QWidget* {
                return new OnboardingReviewPlanPage({}, state.path);
            });
        for (const QString& path :
            { QStringLiteral("/onboarding/plan-sheets"), QStringLiteral("/_dev/plan-sheets") })
            RouteRegistry::setPage(path, [](const RouteState& state) -> QWidget* {
                return new OnboardingPlanSheetPage({}, state.path);
            });
        for (const QString& path :
            { QStringLiteral("/onboarding/connection-plan"), QStringLiteral("/_dev/connection-plan") })
            RouteRegistry::setPage(path, [](const RouteState& state) -> QWidget* {
                return new OnboardingConnectionPlanPage({}, state.path);
            });
    };
    return module;
}
